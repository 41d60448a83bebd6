# The page as a player meets it, in headless Chromium: its layout looked at in
# screenshots, sound after keys that are no user activation, refusals shown on the
# page, scores across tabs and without storage, files the options write, the game's
# Japanese messages, touch controls and play offline. One test a run:
# page_test.py NAME (ctest runs each). The screenshots are kept in build/web-shots/.
import base64
import http.server
import json
import os
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import (SOURCE, Browser, QuietHandler, Site, b64, fail, png_pixels,  # noqa: E402
                     read, run_native, run_test_named, temp_folder)
import web_test  # noqa: E402

START = web_test.START
SHOTS = os.environ.get("ZELB_WEB_SHOTS", os.path.join(SOURCE, "build", "web-shots"))


def rect(browser, selector):
    return browser.eval("(function () { var e = document.querySelector(%s); if (!e) return null;"
                        " var r = e.getBoundingClientRect(); return {left: r.left, top: r.top,"
                        " right: r.right, bottom: r.bottom, width: r.width, height: r.height};"
                        " })()" % json.dumps(selector))


def page_metrics(browser):
    return browser.eval("({width: document.documentElement.clientWidth, height: innerHeight,"
                        " scrollWidth: document.documentElement.scrollWidth,"
                        " scrollHeight: document.documentElement.scrollHeight})")


def open_sized(browser, url, width, height, touch=False):
    browser.open("about:blank")
    browser.send("Emulation.setDeviceMetricsOverride", {"width": width, "height": height,
                                                        "deviceScaleFactor": 1, "mobile": touch})
    if touch:
        browser.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    browser.send("Page.navigate", {"url": url})


def screenshot(browser, name):
    """The page as it looks, kept in SHOTS; its RGB pixels at a quarter of the size."""
    os.makedirs(SHOTS, exist_ok=True)
    full = base64.b64decode(browser.send("Page.captureScreenshot", {"format": "png"})["data"])
    with open(os.path.join(SHOTS, name + ".png"), "wb") as f:
        f.write(full)
    m = page_metrics(browser)
    small = browser.send("Page.captureScreenshot", {"format": "png", "clip": {
        "x": 0, "y": 0, "width": m["width"], "height": m["height"], "scale": 0.25}})["data"]
    return png_pixels(base64.b64decode(small))


def lit_outside(shot, boxes, margin=2):
    """The quarter-size screenshot's pixels that are not black outside the boxes."""
    width, height, rgb = shot
    lit = 0
    for y in range(height):
        for x in range(width):
            px, py = 4 * x + 2, 4 * y + 2
            if any(b["left"] - 4 * margin <= px <= b["right"] + 4 * margin and
                   b["top"] - 4 * margin <= py <= b["bottom"] + 4 * margin for b in boxes):
                continue
            i = 3 * (y * width + x)
            if max(rgb[i:i + 3]) > 24:
                lit += 1
    return lit


def check_layout(browser, picture, name, touch=False, may_scroll=False):
    """The picture centred and whole, no scrollbar, nothing lit but it, the text below
    and (on a touch screen) the controls, which never lie over the picture."""
    m = page_metrics(browser)
    r = rect(browser, picture)
    what = "%s at %dx%d" % (name, m["width"], m["height"])
    if r is None or r["width"] < 150:
        fail("%s: the picture %s is not shown: %s" % (what, picture, r))
    if abs(r["left"] - (m["width"] - r["right"])) > 1.5:
        fail("%s: the picture is off centre: left %.1f, right %.1f of %d" %
             (what, r["left"], r["right"], m["width"]))
    if r["left"] < 0 or r["top"] < 0 or r["bottom"] > m["height"]:
        fail("%s: the picture is cut: %s" % (what, r))
    if abs(r["width"] / r["height"] - 4 / 3) > 0.02:
        fail("%s: the picture is %.0fx%.0f, not at the monitor's 4:3" % (what, r["width"], r["height"]))
    if m["scrollWidth"] > m["width"]:
        fail("%s: a horizontal scrollbar (%d of %d)" % (what, m["scrollWidth"], m["width"]))
    boxes = [r, rect(browser, "#below")]
    if touch:
        for control in ("#pad", "#buttons"):
            c = rect(browser, control)
            if not c or c["width"] == 0:
                fail("%s: the touch control %s is not shown" % (what, control))
            if c["left"] < r["right"] and r["left"] < c["right"] and \
               c["top"] < r["bottom"] and r["top"] < c["bottom"]:
                fail("%s: %s lies over the picture: %s, %s" % (what, control, c, r))
            if c["left"] < 0 or c["right"] > m["width"] or c["bottom"] > m["height"]:
                fail("%s: %s is partly off the screen: %s" % (what, control, c))
            boxes.append(c)
    else:
        if rect(browser, "#pad")["width"] != 0:
            fail("%s: the touch pad is shown without a touch screen" % what)
        if m["scrollHeight"] > m["height"] and not may_scroll:
            fail("%s: a vertical scrollbar (%d of %d)" % (what, m["scrollHeight"], m["height"]))
    lit = lit_outside(screenshot(browser, name), boxes)
    if lit:
        fail("%s: %d lit spots outside the picture, the text and the controls" % (what, lit))


def test_layout():
    """At 1280, 600 and 380 dots wide the canvas is centred, whole, at 4:3, with nothing
    beside it and no scrollbar; in the fast mode the final picture is, and the canvas
    takes no room; a click leaves no focus ring; the fast mode's page scrolls by keys."""
    replay, _, _, _ = web_test.whole_game_replay()
    site = Site({"game.rep": replay})
    browser = Browser()
    for width, height in ((1280, 800), (600, 700), (380, 640)):
        open_sized(browser, site.url("?frames=3000&start=" + START), width, height)
        web_test.wait_frame(browser, 120)
        check_layout(browser, "#screen", "normal-%d" % width)
        # A click on the canvas gives it the focus, and no ring.
        r = rect(browser, "#screen")
        for kind in ("mousePressed", "mouseReleased"):
            browser.send("Input.dispatchMouseEvent", {"type": kind, "x": r["left"] + 20,
                                                      "y": r["top"] + 20, "button": "left",
                                                      "clickCount": 1})
        ring = browser.eval("(function () { var c = document.getElementById('screen');"
                            " var s = getComputedStyle(c); return [document.activeElement === c,"
                            " s.outlineStyle, s.outlineWidth]; })()")
        if ring[0] and ring[1] != "none" and ring[2] != "0px":
            fail("a focus ring around the canvas after a click: %s" % ring)
        browser.close_tab()
    for width, height in ((1280, 800), (600, 700), (380, 640)):
        open_sized(browser, site.url("?fast=1&replay=game.rep"), width, height)
        browser.wait_for("window.zelb && zelb.state === 'ended'", 120, "the replay's end")
        browser.wait_for("document.getElementById('final').complete", 10, "the final picture")
        if rect(browser, "#screen")["height"] != 0:
            fail("fast mode: the hidden canvas still takes room")
        # A narrow window scrolls to zelb.scr's bytes below the picture.
        check_layout(browser, "#final", "fast-%d" % width, may_scroll=width < 1000)
        m = page_metrics(browser)
        if m["scrollHeight"] > m["height"]:
            for kind in ("rawKeyDown", "keyUp"):
                browser.send("Input.dispatchKeyEvent", {"type": kind, "code": "End", "key": "End",
                                                        "windowsVirtualKeyCode": 35})
            browser.wait_for("scrollY > 0", 10, "the fast mode's page scrolled by the End key")
        browser.close_tab()
    browser.quit()
    site.close()


def test_touch_layout():
    """On a touch screen the pad and the buttons are shown beside the picture when the
    screen lies wide and below it when it stands tall, never over it."""
    site, browser = Site(), Browser()
    for width, height, name in ((390, 844, "portrait"), (844, 390, "landscape"),
                                (768, 1024, "tablet-portrait"), (1024, 768, "tablet-landscape")):
        open_sized(browser, site.url("?frames=3000&start=" + START), width, height, touch=True)
        web_test.wait_frame(browser, 120)
        if not browser.eval("zelb.touch"):
            fail("the page does not see the touch screen")
        check_layout(browser, "#screen", "touch-" + name, touch=True)
        browser.close_tab()
    browser.quit()
    site.close()


def test_sound_activation():
    """A first key that is no user activation (Shift, Esc, Alt+Enter) leaves the sound
    to the next one: after a click it plays."""
    for keys in (["Shift"], ["Escape"], ["AltEnter"], ["Shift", "Escape", "AltEnter"]):
        site = Site()
        # Chromium's own policy: sound waits for a user activation.
        browser = Browser()
        browser.open(site.url("?start=" + START))
        web_test.wait_frame(browser, 30)
        for k in keys:
            if k == "Shift":
                browser.send("Input.dispatchKeyEvent", {"type": "rawKeyDown", "code": "ShiftLeft",
                                                        "key": "Shift", "modifiers": 8})
                browser.send("Input.dispatchKeyEvent", {"type": "keyUp", "code": "ShiftLeft",
                                                        "key": "Shift"})
            elif k == "Escape":
                browser.key("Escape", "Escape", True)
                browser.key("Escape", "Escape", False)
            else:
                browser.send("Input.dispatchKeyEvent", {"type": "rawKeyDown", "code": "AltLeft",
                                                        "key": "Alt", "modifiers": 1})
                for kind in ("rawKeyDown", "keyUp"):
                    browser.send("Input.dispatchKeyEvent", {"type": kind, "code": "Enter",
                                                            "key": "Enter", "modifiers": 1})
                browser.send("Input.dispatchKeyEvent", {"type": "keyUp", "code": "AltLeft",
                                                        "key": "Alt"})
        time.sleep(0.5)
        before = browser.eval("JSON.stringify(zelb.audio)")
        # Alt+Enter's Enter is an activation, its Alt (which comes first) is none.
        if "AltEnter" not in keys and \
           browser.eval("zelb.audio.running || navigator.userActivation.hasBeenActive"):
            fail("%s counted as a user activation: the test shows nothing" % "+".join(keys))
        for kind in ("mousePressed", "mouseReleased"):
            browser.send("Input.dispatchMouseEvent", {"type": kind, "x": 20, "y": 20,
                                                      "button": "left", "clickCount": 1})
        browser.wait_for("zelb.audio.running && zelb.audio.loudFrames > 4800", 30,
                         "the sound after %s, then a click (before the click: %s)" %
                         ("+".join(keys), before))
        browser.quit()
        site.close()


def wait_refusal(browser, what):
    browser.wait_for("window.zelb && zelb.state === 'failed'", 60, "the refusal of " + what)
    return browser.eval("({text: document.getElementById('refusal').innerText,"
                        " shown: !document.getElementById('refusal').hidden &&"
                        " document.getElementById('refusal').getBoundingClientRect().height > 0,"
                        " back: document.getElementById('back').getAttribute('href')})")


def native_refusal(args):
    """The first line the native game writes to stderr when it refuses args."""
    _, result = run_native(args)
    if result.returncode != 2:
        fail("the native game takes %s (status %d)" % (args, result.returncode))
    return result.stderr.decode().splitlines()[0]


def test_refusals():
    """Each bad address shows on the page, in the page's words and with the game's own
    message naming the replay by its address, and a link to the address without the
    bad part, which plays."""
    good = b"zelb-replay 1\nargs\nstart " + START.encode() + b"\ncontroller 0\n60 quit\n60 end\n"
    site = Site({"empty.rep": b"", "cut.rep": good[:40], "garbage.rep": b"hello\nworld\n",
                 "binary.rep": bytes(range(256)) * 3})
    folder = temp_folder("zelb-replays-")
    for name, data in (("empty.rep", b""), ("cut.rep", good[:40]), ("garbage.rep", b"hello\nworld\n"),
                       ("binary.rep", bytes(range(256)) * 3)):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    other = "http://localhost:%d/game.rep" % site.port
    # address, what the page must say, the native game's arguments for the same
    # fault (its message must be on the page), the address the link must give.
    cases = [
        ("?options=/Q%20/D99%20--nonsense", "cannot start", ["/Q", "/D99", "--nonsense"],
         "?options=%2FQ+%2FD99"),
        ("?options=--chapter=61", "cannot start", ["--chapter=61"], ""),
        ("?frames=-1", "cannot start", ["--max-frames=-1"], ""),
        ("?frames=abc", "cannot start", ["--max-frames=abc"], ""),
        ("?frames=12abc&start=" + START, "cannot start", ["--max-frames=12abc"], "?start=" + START.replace(":", "%3A")),
        ("?start=garbage&frames=100", "cannot start", ["--start-time=garbage"], "?frames=100"),
        ("?replay=empty.rep", "cannot start", ["--replay=" + folder + "/empty.rep"], ""),
        ("?replay=cut.rep", "cannot start", ["--replay=" + folder + "/cut.rep"], ""),
        ("?replay=garbage.rep&fast=1", "cannot start", ["--replay=" + folder + "/garbage.rep"], ""),
        ("?replay=binary.rep", "cannot start", ["--replay=" + folder + "/binary.rep"], ""),
        ("?replay=missing.rep&frames=100", "cannot be fetched", None, "?frames=100"),
        ("?replay=" + other, "not a file of this page's own site", None, ""),
        ("?options=--record=x.rep", "does not take", None, ""),
        ("?options=--trace=/zelb/zelb.scr", "plain file name", None, ""),
        ("?options=--screenshot=/zelb/zelb.scr%20/B", "plain file name", None, "?options=%2FB"),
        ("?options=--wav=../zelb/zelb.scr", "plain file name", None, ""),
        ("?fast=1", "fast mode plays a replay", None, ""),
    ]
    browser = Browser()
    for query, words, native_args, back in cases:
        browser.open(site.url(query))
        got = wait_refusal(browser, query)
        if not got["shown"] or words not in got["text"]:
            fail("%s: the page shows %r, not %r" % (query, got["text"], words))
        if native_args:
            line = native_refusal(native_args).replace(folder + "/", "")
            if line not in got["text"]:
                fail("%s: the page does not show the game's message %r:\n%s" %
                     (query, line, got["text"]))
        if "/tmp/" in got["text"] or "usage:" in got["text"] or "XDG" in got["text"]:
            fail("%s: the page shows the program's inner names or usage:\n%s" % (query, got["text"]))
        if got["back"] != "/index.html" + back:
            fail("%s: the link back is %s, not /index.html%s" % (query, got["back"], back))
        browser.close_tab()
    console = "\n".join(json.dumps(e["params"]["args"]) for e in browser.events
                        if e.get("method") == "Runtime.consoleAPICalled")
    if "not a zelb replay" not in console:
        fail("the console has not the game's lines: " + console[:2000])
    if "/tmp/zelb-replay" in console or "usage: zelb" in console:
        fail("the console names the program's copy of the replay, or its usage:" + console)
    # The links back play.
    for query in ("?options=/Q%20/D99", "?start=" + START):
        browser.open(site.url(query))
        web_test.wait_frame(browser, 30)
        browser.close_tab()
    browser.quit()
    site.close()


def test_no_other_origin():
    """A replay of another site is never fetched."""
    asked = []

    class Recording(QuietHandler):
        def do_GET(self):
            asked.append(self.path)
            self.send_response(200)
            self.send_header("Access-Control-Allow-Origin", "*")
            self.end_headers()
            self.wfile.write(b"zelb-replay 1\n")
    other = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Recording)
    threading.Thread(target=other.serve_forever, daemon=True).start()
    site, browser = Site(), Browser()
    for url in ("http://127.0.0.1:%d/game.rep" % other.server_address[1],
                "//127.0.0.1:%d/game.rep" % other.server_address[1]):
        browser.open(site.url("?replay=" + url))
        wait_refusal(browser, url)
        browser.close_tab()
    browser.quit()
    site.close()
    other.shutdown()
    if asked:
        fail("the page fetched a replay from another site: %s" % asked)


def short_game(start):
    """A short game from chapter 1 to a name entry, its replay and zelb.scr natively."""
    folder, _ = run_native(["--max-frames=1"])
    script = os.path.join(folder, "script.txt")
    with open(script, "w") as f:
        f.write(web_test.SHORT_GAME)
    folder, result = run_native(["--chapter=1", "--start-time=" + start, "--input=" + script,
                                 "--record=game.rep"])
    if result.returncode != 0:
        fail("the native game failed: " + result.stderr.decode(errors="replace"))
    return read(os.path.join(folder, "game.rep"))


def native_scores(replays):
    """zelb.scr after the native game has played the replays one after the other."""
    scores = None
    for replay in replays:
        folder, _ = run_native(["--max-frames=1"])
        path = os.path.join(folder, "r.rep")
        with open(path, "wb") as f:
            f.write(replay)
        folder, result = run_native(["--replay=" + path], scores)
        if result.returncode != 0:
            fail("the native replay failed: " + result.stderr.decode(errors="replace"))
        scores = read(os.path.join(folder, "zelb.scr"))
    return scores


def stored_scores(browser, site):
    """zelb.scr as a new tab of the browser finds it."""
    browser.open(site.url("?frames=2"))
    browser.wait_for("window.zelb && zelb.state === 'ended'", 60, "a new tab's run")
    kept = b64(browser.eval("zelb.scores"))
    browser.close_tab()
    return kept


def back_to(browser, tab):
    """The tab in front again: a game that paused when the tab was hidden goes on with
    the Pause key, as a player's would."""
    browser.use(tab)
    browser.send("Target.activateTarget", {"targetId": tab[1]}, session=False)
    if browser.eval("zelb.state") != "running":
        return
    before = browser.eval("zelb.frames")
    time.sleep(0.5)
    if browser.eval("zelb.state") == "running" and browser.eval("zelb.frames") == before:
        for kind in ("rawKeyDown", "keyUp"):
            browser.send("Input.dispatchKeyEvent", {"type": kind, "code": "Pause", "key": "Pause",
                                                    "windowsVirtualKeyCode": 19})


def test_two_tabs():
    """Tabs opened before another saved never lose its score: one that ends without a
    new score writes nothing back, and one that saves adds its entry to the table the
    other tab saved. Only zelb.scr is kept in the browser's storage."""
    # Start times whose games score 10, 30 and 20 points: the third entry goes
    # between the other two.
    r1, r2, r3 = (short_game(s) for s in ("2026-12-20T19:00:00", "2026-12-23T19:00:00",
                                          "2026-12-24T19:00:00"))
    site = Site({"r1.rep": r1, "r2.rep": r2, "r3.rep": r3})
    browser = Browser()
    # A tab opened on empty storage, ended after another tab saved: the save stays.
    idle = browser.tab(site.url("?frames=500"))
    web_test.wait_frame(browser, 10)
    browser.tab(site.url("?fast=1&replay=r1.rep"))
    browser.wait_for("window.zelb && zelb.state === 'ended' && zelb.storageSyncs > 0", 120, "r1's save")
    browser.close_tab()
    back_to(browser, idle)
    browser.wait_for("window.zelb && zelb.state === 'ended'", 60, "the idle tab's end")
    browser.close_tab()
    first = native_scores([r1])
    if stored_scores(browser, site) != first:
        fail("the idle tab's end took the first tab's score away")
    # Storage with one entry: a tab playing r3 in real time and an idle one, both
    # opened before a third tab saves r2; the idle one ends, then r3's is saved.
    player = browser.tab(site.url("?replay=r3.rep"))
    web_test.wait_frame(browser, 10)
    idle = browser.tab(site.url("?frames=600"))
    web_test.wait_frame(browser, 10)
    browser.tab(site.url("?fast=1&replay=r2.rep"))
    browser.wait_for("window.zelb && zelb.state === 'ended' && zelb.storageSyncs > 0", 120, "r2's save")
    browser.close_tab()
    back_to(browser, idle)
    browser.wait_for("window.zelb && zelb.state === 'ended'", 60, "the idle tab's end")
    browser.close_tab()
    if stored_scores(browser, site) != native_scores([r1, r2]):
        fail("the idle tab's end rolled the second entry back")
    back_to(browser, player)
    browser.wait_for("window.zelb && zelb.state === 'ended'", 120, "the real-time replay's end")
    if browser.eval("zelb.storageSyncs") < 1:
        fail("the real-time replay saved no score")
    browser.close_tab()
    kept, wanted = stored_scores(browser, site), native_scores([r1, r2, r3])
    if kept != wanted:
        fail("the third entry's save lost the second tab's entry: kept\n%s\nnot\n%s" %
             (kept.decode(errors="replace"), wanted.decode(errors="replace")))
    # Nothing but zelb.scr is kept.
    browser.open(site.url("?frames=2"))
    browser.wait_for("window.zelb && zelb.state === 'ended'", 60, "a new tab's run")
    kept = browser.eval("""new Promise(function (done) {
        indexedDB.databases().then(function (list) {
          var r = indexedDB.open('zelborat');
          r.onsuccess = function () {
            var db = r.result, keys = db.transaction('files').objectStore('files').getAllKeys();
            keys.onsuccess = function () {
              done(JSON.stringify({dbs: list.map(function (d) { return d.name; }),
                                   stores: Array.prototype.slice.call(db.objectStoreNames),
                                   keys: keys.result}));
            };
          };
        });
      })""")
    browser.quit()
    site.close()
    if json.loads(kept) != {"dbs": ["zelborat"], "stores": ["files"], "keys": ["zelb.scr"]}:
        fail("the browser keeps more than zelb.scr: " + kept)


def test_older_storage():
    """The scores an earlier page kept (the whole folder in emscripten's storage) move
    over, and the older storage with its data files goes."""
    replay = short_game(START)
    scores = native_scores([replay])
    site, browser = Site(), Browser()
    browser.open(site.url("?frames=2"))
    browser.wait_for("window.zelb && zelb.state === 'ended'", 60, "the first run")
    # What the earlier page left: its folder, data files and zelb.scr, and no new store.
    browser.eval("""new Promise(function (done) {
        indexedDB.deleteDatabase('zelborat').onsuccess = function () {
          var r = indexedDB.open('/zelb', 21);
          r.onupgradeneeded = function () {
            r.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp');
          };
          r.onsuccess = function () {
            var tx = r.result.transaction('FILE_DATA', 'readwrite'), s = tx.objectStore('FILE_DATA');
            s.put({timestamp: new Date(), mode: 16877}, '/zelb');
            s.put({timestamp: new Date(), mode: 33188, contents: new Uint8Array(320000)},
                  '/zelb/zelb.cg');
            s.put({timestamp: new Date(), mode: 33188,
                   contents: Uint8Array.from(atob('%s'), function (c) { return c.charCodeAt(0); })},
                  '/zelb/zelb.scr');
            tx.oncomplete = function () { r.result.close(); done(true); };
          };
        };
      })""" % base64.b64encode(scores).decode())
    browser.close_tab()
    if stored_scores(browser, site) != scores:
        fail("the earlier page's scores did not move over")
    browser.open(site.url("?frames=2"))
    browser.wait_for("window.zelb && zelb.state === 'ended'", 60, "the last run")
    names = browser.eval("(function () { return new Promise(function (done) {"
                         " setTimeout(function () { indexedDB.databases().then(function (l) {"
                         " done(l.map(function (d) { return d.name; })); }); }, 500); }); })()")
    browser.quit()
    site.close()
    if names != ["zelborat"]:
        fail("the earlier page's storage is still there: %s" % names)


def test_no_storage():
    """Without IndexedDB, or with the site's storage refused, the game plays (and saves
    a score for the page's life) and the page says once that scores will not be kept."""
    replay = short_game(START)
    scores = native_scores([replay])
    site = Site({"game.rep": replay})
    for name, script in (("no IndexedDB", "delete window.indexedDB; window.indexedDB = undefined;"),
                         ("storage refused", "IDBFactory.prototype.open = function () { throw "
                          "new DOMException('The user denied permission to access the "
                          "database.', 'SecurityError'); };")):
        for query in ("?frames=200", "?fast=1&replay=game.rep"):
            browser = Browser()
            browser.open("about:blank")
            browser.send("Page.addScriptToEvaluateOnNewDocument", {"source": script})
            browser.send("Page.navigate", {"url": site.url(query)})
            browser.wait_for("window.zelb && zelb.state !== 'loading' && zelb.state !== "
                             "'running'", 120, "the run's end (%s)" % name)
            got = browser.eval("({state: zelb.state, status: zelb.status, frames: zelb.frames,"
                               " scores: zelb.scores, note: document.getElementById('note')"
                               ".innerText, status_line: document.getElementById('status')"
                               ".innerText, error: zelb.error})")
            browser.quit()
            if got["state"] != "ended" or got["status"] != 0:
                fail("%s, %s: the game did not play: %s" % (name, query, got))
            if "scores will not be kept" not in got["note"] or got["note"].count("scores") != 1:
                fail("%s, %s: the page does not say once that the scores are not kept: %s" %
                     (name, query, got))
            if "fast" in query and b64(got["scores"]) != scores:
                fail("%s: the run's zelb.scr is not the native game's" % name)
    site.close()


def test_outputs_confined():
    """--trace, --screenshot and --wav write into a folder of their own, offered as
    downloads; the trace is the native game's for the same run, and zelb.scr is never
    touched by them."""
    replay = short_game(START)
    scores = native_scores([replay])
    site = Site({"game.rep": replay})
    browser = Browser()
    browser.open(site.url("?fast=1&replay=game.rep"))
    browser.wait_for("window.zelb && zelb.state === 'ended' && zelb.storageSyncs > 0", 120, "the saved score")
    browser.close_tab()
    browser.open(site.url("?options=--trace=t.txt%20--screenshot=zelb.scr%20--wav=s.wav&frames=120"
                          "&start=" + START))
    browser.wait_for("window.zelb && zelb.state === 'ended'", 60, "the run's end")
    got = browser.eval("({outputs: zelb.outputs, links: Array.prototype.map.call(document"
                       ".querySelectorAll('#outputs a'), function (a) { return a.download; }),"
                       " trace: new TextDecoder().decode(Module.FS.readFile('/out/t.txt'))})")
    browser.close_tab()
    if sorted(got["links"]) != ["s.wav", "t.txt", "zelb.scr"]:
        fail("the page offers %s, not the run's three files" % got["links"])
    folder, result = run_native(["--trace=t.txt", "--max-frames=120", "--start-time=" + START])
    if got["trace"] != read(os.path.join(folder, "t.txt")).decode():
        fail("the page's trace is not the native game's")
    if stored_scores(browser, site) != scores:
        fail("an option's file reached the kept zelb.scr")
    browser.quit()
    site.close()


def test_messages():
    """The game's Japanese messages reach the page as the native console prints them:
    the score file made, and a damaged one (whose recovery the native game shares)."""
    site, browser = Site(), Browser()
    cases = []
    _, made = run_native(["--max-frames=2"])
    cases.append((None, made.stdout.decode().splitlines()[0].strip()))
    damaged = b"00000 this is no score table\r\n"
    _, broken = run_native(["--max-frames=2"], damaged)
    cases.append((damaged, broken.stdout.decode().splitlines()[0].strip()))
    for stored, line in cases:
        if "ZELB.SCR" not in line or not any(ord(c) > 0x3000 for c in line):
            fail("the native game's message is %r" % line)
        browser.open(site.url("?frames=2"))
        browser.wait_for("window.zelb && zelb.state === 'ended'", 60, "the first run")
        if stored is not None:
            browser.eval("""new Promise(function (done) {
                var r = indexedDB.open('zelborat');
                r.onsuccess = function () {
                  var tx = r.result.transaction('files', 'readwrite');
                  tx.objectStore('files').put(Uint8Array.from(atob('%s'), function (c) {
                    return c.charCodeAt(0); }), 'zelb.scr');
                  tx.oncomplete = function () { r.result.close(); done(true); };
                };
              })""" % base64.b64encode(stored).decode())
            browser.close_tab()
            browser.open(site.url("?frames=2"))
            browser.wait_for("window.zelb && zelb.state === 'ended'", 60, "the second run")
        shown = browser.eval("document.getElementById('messages').innerText")
        if line not in shown.splitlines():
            fail("the page shows %r, not the native game's %r" % (shown, line))
        browser.close_tab()
    browser.quit()
    site.close()


def test_cp932():
    """The page's CP932 table gives every code the character the C library's CP932
    (the native console's) gives it."""
    table = os.path.join(temp_folder("zelb-cp932-"), "t.cpp")
    subprocess.run([sys.executable, os.path.join(SOURCE, "web", "cp932_table.py"), table], check=True)
    body = read(table).decode().split("{", 1)[1]
    units = [int(u, 16) for u in body.replace("{", " ").replace("}", " ").replace(";", " ")
             .replace(",", " ").split() if u.startswith("0x")]
    leads = list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD))
    trails = list(range(0x40, 0x7F)) + list(range(0x80, 0xFD))
    if len(units) != len(leads) * len(trails):
        fail("the table has %d entries" % len(units))
    # One iconv run for all codes, each on a line of its own; a code iconv cannot
    # convert ends it, so those are taken out first by their table entry (0) and
    # checked one by one.
    codes = [bytes([l, t]) for l in leads for t in trails]
    mapped = [(c, u) for c, u in zip(codes, units) if u]
    out = subprocess.run(["iconv", "-f", "CP932", "-t", "UTF-16BE"],
                         input=b"\n".join(c for c, _ in mapped), capture_output=True)
    if out.returncode != 0:
        fail("iconv refuses a code the table has: " + out.stderr.decode())
    chars = out.stdout.decode("utf-16-be").split("\n")
    wrong = [(c.hex(), hex(u), chars[i]) for i, (c, u) in enumerate(mapped) if chr(u) != chars[i]]
    if wrong or len(chars) != len(mapped):
        fail("%d codes differ from iconv's: %s" % (len(wrong), wrong[:10]))
    unmapped = [c for c, u in zip(codes, units) if not u]
    for c in unmapped[::37]:
        if subprocess.run(["iconv", "-f", "CP932", "-t", "UTF-8"], input=c,
                          capture_output=True).returncode == 0:
            fail("iconv converts %s, which the table has not" % c.hex())
    print("%d codes agree, %d without a character" % (len(mapped), len(unmapped)))


def test_requests():
    """A load asks nothing twice, has no 404 (a favicon is there), fetches no packed
    copy of the data files, and the disabled download button looks disabled."""
    site, browser = Site({"game.rep": short_game(START)}), Browser()
    browser.open("about:blank")
    browser.send("Network.enable")
    browser.send("Page.navigate", {"url": site.url("?replay=game.rep&frames=200")})
    browser.wait_for("window.zelb && zelb.state === 'ended'", 60, "the run's end")
    time.sleep(1)
    looks = browser.eval("(function () { var a = getComputedStyle(document.getElementById("
                         "'recording')), b = getComputedStyle(document.getElementById("
                         "'fullscreen')); return {disabled: document.getElementById("
                         "'recording').disabled, colour: [a.color, b.color], background:"
                         " [a.backgroundColor, b.backgroundColor]}; })()")
    browser.quit()
    site.close()
    urls, bad = [], []
    for e in browser.events:
        if e.get("method") == "Network.requestWillBeSent":
            urls.append(e["params"]["request"]["url"].split("?")[0])
        if e.get("method") == "Network.responseReceived" and e["params"]["response"]["status"] >= 400:
            bad.append((e["params"]["response"]["url"], e["params"]["response"]["status"]))
    twice = sorted({u for u in urls if urls.count(u) > 1})
    if bad or twice or any(u.endswith(".data") for u in urls):
        fail("requests: failed %s, asked twice %s, all %s" % (bad, twice, urls))
    if not any(u.endswith("icon-32.png") for u in urls):
        fail("the page asks for no icon: %s" % urls)
    if not looks["disabled"] or looks["colour"][0] == looks["colour"][1]:
        fail("the disabled button looks like the enabled one: %s" % looks)


def touch(browser, kind, points):
    browser.send("Input.dispatchTouchEvent", {"type": kind, "touchPoints": [
        {"x": x, "y": y, "id": i} for i, (x, y) in points]})


def touch_tap_now(browser, selector):
    r = rect(browser, selector)
    touch(browser, "touchStart", [(5, ((r["left"] + r["right"]) / 2, (r["top"] + r["bottom"]) / 2))])
    touch(browser, "touchEnd", [])


def touch_tap(browser, selector, frames):
    r = rect(browser, selector)
    point = [(7, ((r["left"] + r["right"]) / 2, (r["top"] + r["bottom"]) / 2))]
    touch(browser, "touchStart", point)
    start = browser.eval("zelb.frames")
    web_test.wait_frame(browser, start + frames)
    touch(browser, "touchEnd", [])


def test_touch_replay():
    """A chapter played by touch (the button for SPACE at the title and the chapter
    select, the pad up and to the right in play) records a replay that plays natively
    to the page's own picture, and the pad gave the diagonal as two cursor keys."""
    end = 1750
    site, browser = Site(), Browser()
    open_sized(browser, site.url("?frames=%d&start=%s" % (end, START)), 390, 844, touch=True)
    web_test.wait_frame(browser, 900)
    touch_tap(browser, "#buttons .fire", 15)
    web_test.wait_frame(browser, 1215)
    touch_tap(browser, "#buttons .fire", 15)
    web_test.wait_frame(browser, 1630)
    pad = rect(browser, "#pad")
    cx, cy, radius = (pad["left"] + pad["right"]) / 2, (pad["top"] + pad["bottom"]) / 2, pad["width"] / 2
    touch(browser, "touchStart", [(3, (cx + 0.6 * radius, cy - 0.6 * radius))])  # up and right
    browser.wait_for("window.zelb && zelb.captured", 60, "the picture of frame %d" % end)
    touch(browser, "touchEnd", [])
    picture, recording = web_test.end_of_run(browser, site)
    keys = [l.split()[1:3] for l in recording.splitlines()]
    if keys.count(["down", "34"]) != 2 or ["down", "3A"] not in keys or ["down", "3C"] not in keys:
        fail("the recording lacks the touched keys (SPACE twice, UP and RIGHT):\n" + recording)
    folder, _ = run_native(["--max-frames=1"])
    path = os.path.join(folder, "touch.rep")
    with open(path, "w") as f:
        f.write(recording)
    web_test.same_picture(picture, web_test.native_picture(["--replay=" + path,
                                                           "--max-frames=%d" % end]),
                          "the touch-played run's recording played natively")


def test_touch_typing():
    """On a touch screen ABC brings up the system's keyboard, and what it types reaches
    the game as the keys that type it on the keyboard; PAUSE pauses and goes on."""
    site, browser = Site(), Browser()
    open_sized(browser, site.url("?frames=300&start=" + START), 390, 844, touch=True)
    web_test.wait_frame(browser, 60)
    r = rect(browser, "#keyboard")
    point = [(1, ((r["left"] + r["right"]) / 2, (r["top"] + r["bottom"]) / 2))]
    touch(browser, "touchStart", point)
    touch(browser, "touchEnd", [])
    browser.wait_for("document.activeElement && document.activeElement.id === 'typing'", 10,
                     "the text field's focus after ABC")
    browser.send("Input.insertText", {"text": "zelb"})
    # PAUSE holds the game and goes on, as the Pause key does.
    touch_tap_now(browser, "#buttons button[data-code=Pause]")
    web_test.wait_log(browser, "zelb: paused at frame", "the pause after PAUSE")
    touch_tap_now(browser, "#buttons button[data-code=Pause]")
    web_test.wait_log(browser, "zelb: resumed at frame", "the end of the pause after PAUSE")
    _, recording = web_test.finish_run(browser, site)
    typed = [l.split()[3] for l in recording.splitlines()
             if l.split()[1:2] == ["down"] and len(l.split()) > 3]
    if typed != ["7A", "65", "6C", "62"]:
        fail("the typed name reached the game as %s:\n%s" % (typed, recording))


def outside_address():
    """This machine's address on its network (not the loopback), which the browser
    treats as an insecure site."""
    import socket
    probe = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    try:
        probe.connect(("192.0.2.1", 9))  # no packet is sent: only the route is looked up
        address = probe.getsockname()[0]
    except OSError:
        address = ""
    finally:
        probe.close()
    if not address or address.startswith("127."):
        fail("this machine has no address but the loopback: the page cannot be served "
             "from an insecure address here")
    return address


def test_insecure_address():
    """Served from an address that is no secure context (no worklet, no service worker),
    the page plays, sounds through its ScriptProcessor after a click, keeps a score
    across tabs, and throws nothing."""
    replay = short_game(START)
    scores = native_scores([replay])
    site = Site({"game.rep": replay}, host=outside_address())
    browser = Browser()
    browser.open(site.url("?start=" + START))
    web_test.wait_frame(browser, 30)
    if browser.eval("window.isSecureContext"):
        fail("the address %s counts as a secure context" % site.host)
    for kind in ("mousePressed", "mouseReleased"):
        browser.send("Input.dispatchMouseEvent", {"type": kind, "x": 20, "y": 20,
                                                  "button": "left", "clickCount": 1})
    browser.wait_for("zelb.audio.running && zelb.audio.loudFrames > 4800", 60, "the sound")
    got = browser.eval("({path: zelb.audio.path, offline: zelb.offline})")
    browser.close_tab()
    if got != {"path": "ScriptProcessor", "offline": ""}:
        fail("on an insecure address: %s" % got)
    browser.open(site.url("?fast=1&replay=game.rep"))
    browser.wait_for("window.zelb && zelb.state === 'ended' && zelb.storageSyncs > 0", 120,
                     "the saved score")
    browser.close_tab()
    kept = stored_scores(browser, site)
    thrown = [e for e in browser.events if e.get("method") == "Runtime.exceptionThrown"]
    browser.quit()
    site.close()
    if kept != scores:
        fail("on an insecure address the score was not kept")
    if thrown:
        fail("the page threw: %s" % json.dumps(thrown[0])[:1000])


def test_pause_replay():
    """The Pause key pauses the page's game (its frames stand still while real time goes
    on) and resumes it; the run recorded across the pause plays natively to the page's
    own trace of every frame's input."""
    end = 1400
    site, browser = Site(), Browser()
    browser.open(site.url("?frames=%d&start=%s&options=--trace=t.txt" % (end, START)))
    web_test.wait_frame(browser, 300)

    def pause_key():
        for kind in ("rawKeyDown", "keyUp"):
            browser.send("Input.dispatchKeyEvent", {"type": kind, "code": "Pause", "key": "Pause",
                                                    "windowsVirtualKeyCode": 19})
    pause_key()
    time.sleep(0.3)
    before = browser.eval("zelb.frames")
    time.sleep(1.5)
    during = browser.eval("zelb.frames")
    if during != before:
        fail("paused, the game went on from frame %d to %d" % (before, during))
    pause_key()
    web_test.wait_frame(browser, during + 60)
    web_test.wait_frame(browser, 950)
    web_test.tap(browser, "Space", " ", 15)  # the title to the chapter select
    browser.wait_for("window.zelb && zelb.state === 'ended'", 60, "the run's end")
    got = browser.eval("Module._web_flush_files(), ({recording: new TextDecoder().decode("
                       "Module.FS.readFile('/tmp/zelb-run.rep')), trace: new TextDecoder()"
                       ".decode(Module.FS.readFile('/out/t.txt')), frames: zelb.frames})")
    browser.quit()
    site.close()
    if got["frames"] != end:
        fail("the paused run ended at frame %s, not %d" % (got["frames"], end))
    folder, _ = run_native(["--max-frames=1"])
    path = os.path.join(folder, "paused.rep")
    with open(path, "w") as f:
        f.write(got["recording"])
    folder, result = run_native(["--replay=" + path, "--trace=native.txt"])
    if result.returncode != 0:
        fail("the native replay failed: " + result.stderr.decode(errors="replace"))
    native = read(os.path.join(folder, "native.txt")).decode()
    if native != got["trace"]:
        differ = [i for i, (a, b) in enumerate(zip(native.splitlines(), got["trace"].splitlines()))
                  if a != b]
        fail("the replay across the pause plays natively to another trace (%d and %d lines, "
             "first difference at line %s)" % (len(native.splitlines()),
                                               len(got["trace"].splitlines()), differ[:1]))
    if " 34" not in got["recording"]:
        fail("the recording lacks the SPACE pressed after the pause:\n" + got["recording"])


def cache_state(browser):
    return browser.eval("""caches.keys().then(function (names) {
        return Promise.all(names.map(function (n) {
          return caches.open(n).then(function (c) { return c.keys(); }).then(function (k) {
            return [n, k.length]; });
        }));
      })""")


def test_offline():
    """After one visit the page loads and plays with the server gone and the network
    emulated offline; a new build's worker replaces the cache."""
    site, browser = Site(), Browser()
    browser.open(site.url("?frames=200&start=" + START))
    browser.wait_for("window.zelb && zelb.state === 'ended'", 60, "the first visit's run")
    browser.wait_for("navigator.serviceWorker.getRegistration().then(function (r) {"
                     " return !!(r && r.active && r.active.state === 'activated'); })", 60,
                     "the service worker")
    files = len([l for l in read(os.path.join(SOURCE, "build-web", "site", "sw.js")).decode()
                 .splitlines() if l.startswith("  '")])
    caches = cache_state(browser)
    if len(caches) != 1 or caches[0][1] != files:
        fail("the cache holds %s, not the %d files of the site" % (caches, files))
    browser.close_tab()
    # A new build: another worker, whose cache replaces the first.
    sw = read(os.path.join(site.folder, "sw.js")).decode()
    os.unlink(os.path.join(site.folder, "sw.js"))
    version = sw.split("var VERSION = '")[1].split("'")[0]
    site.add("sw.js", sw.replace(version, "0123456789abcdef").encode())
    browser.open(site.url("?frames=200&start=" + START))
    browser.wait_for("window.zelb && zelb.state === 'ended'", 60, "the second visit's run")
    browser.wait_for("caches.keys().then(function (n) { return n.length === 1 &&"
                     " n[0] === 'zelborat-0123456789abcdef'; })", 60,
                     "the new build's cache alone")
    browser.close_tab()
    site.server.shutdown()
    site.server.server_close()
    browser.open("about:blank")
    browser.send("Network.enable")
    browser.send("Network.emulateNetworkConditions", {"offline": True, "latency": 0,
                                                      "downloadThroughput": -1,
                                                      "uploadThroughput": -1})
    browser.send("Page.navigate", {"url": site.url("?frames=300&start=" + START)})
    browser.wait_for("window.zelb && zelb.state === 'ended'", 60, "the offline run's end")
    got = browser.eval("({status: zelb.status, frames: zelb.frames, drawn: zelb.drawn})")
    browser.quit()
    if got["status"] != 0 or got["frames"] != 300 or got["drawn"] < 10:
        fail("offline the page did not play: %s" % got)


if __name__ == "__main__":
    run_test_named(globals(), "page_test.py")
