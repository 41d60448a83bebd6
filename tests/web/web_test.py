# The game in headless Chromium, against the native headless game: the opening's
# picture, keys through the page, replays both ways, scores kept across a reload,
# and sound. One test a run: web_test.py NAME (ctest runs each).
import base64
import json
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import (Browser, Site, b64, fail, png_pixels, read, rgba_to_rgb,  # noqa: E402
                     run_native, run_test_named, temp_folder)

START = "2026-12-20T19:00:00"
VSYNC_HZ = 56.42
# A whole game to the name entry: the title, the chapter select, chapter 1 with the
# ball pushed right into the border until every ball is lost, no continue, a name.
WHOLE_GAME = ("wait 900\ntap SPACE 15\nwait 300\ntap SPACE 15\nwait 400\npress RIGHT\n"
              "wait 2000\nrelease RIGHT\ntap N 15\nwait 600\ntype zelb\ntap RETURN 5\nwait 300\n")


def native_picture(args, scores=None):
    """The native headless game's picture at the end of a run, as RGB bytes."""
    folder, result = run_native(args + ["--screenshot=shot.png"], scores)
    if result.returncode != 0:
        fail("the native game failed: " + result.stderr.decode(errors="replace"))
    width, height, rgb = png_pixels(read(os.path.join(folder, "shot.png")))
    if (width, height) != (640, 400):
        fail("the native screenshot is %dx%d" % (width, height))
    return rgb


def distinct_colours(rgb):
    return len({rgb[i:i + 3] for i in range(0, len(rgb), 3 * 97)})


def same_picture(browser_rgb, native_rgb, what):
    if len(browser_rgb) != len(native_rgb):
        fail("%s: the pictures differ in size (%d, %d bytes)" % (what, len(browser_rgb),
                                                                 len(native_rgb)))
    differing = sum(1 for i in range(0, len(native_rgb), 3)
                    if browser_rgb[i:i + 3] != native_rgb[i:i + 3])
    if differing:
        fail("%s: %d of %d pixels differ from the native game's" % (what, differing,
                                                                   len(native_rgb) // 3))


def whole_game_replay():
    """The native game's replay of a whole game, its zelb.scr, final picture and frames."""
    folder, _ = run_native(["--max-frames=1"])
    script = os.path.join(folder, "script.txt")
    with open(script, "w") as f:
        f.write(WHOLE_GAME)
    folder, result = run_native(["--start-time=" + START, "--input=" + script,
                                 "--record=game.rep", "--screenshot=end.png"])
    if result.returncode != 0:
        fail("the native game failed: " + result.stderr.decode(errors="replace"))
    replay = read(os.path.join(folder, "game.rep"))
    scores = read(os.path.join(folder, "zelb.scr"))
    # Played back natively, the replay gives the picture and the file the browser must.
    again, result = run_native(["--replay=" + os.path.join(folder, "game.rep"),
                                "--screenshot=end.png"])
    if result.returncode != 0 or read(os.path.join(again, "zelb.scr")) != scores:
        fail("the native replay does not give its own recording's zelb.scr")
    end_frame = int([line for line in replay.decode().splitlines()
                     if line.endswith(" end")][0].split()[0])
    return replay, scores, png_pixels(read(os.path.join(again, "end.png")))[2], end_frame


def play_fast(browser, site, replay):
    """The replay in the page's fast mode: final picture, zelb.scr, frames, real seconds."""
    site.add("game.rep", replay)
    began = time.time()
    browser.open(site.url("?fast=1&replay=game.rep"))
    browser.wait_for("window.zelb && zelb.state === 'ended'", 120, "the replay's end")
    seconds = time.time() - began
    state = browser.eval("JSON.stringify({status: zelb.status, frames: zelb.frames, "
                         "png: zelb.finalPng, scores: zelb.scores, page: "
                         "document.getElementById('scores').textContent, framesText: "
                         "document.getElementById('frames').textContent})")
    state = json.loads(state)
    if state["status"] != 0:
        fail("the page's run ended with status %s" % state["status"])
    if not state["png"]:
        fail("the fast mode shows no final picture")
    return state, seconds


def test_opening():
    """The page's canvas at frame 280 is the native headless picture of the final emblem."""
    native = native_picture(["--start-time=" + START, "--max-frames=280"])
    if distinct_colours(native) < 3:
        fail("the native picture at frame 280 is nearly blank; the emblem is not there")
    site, browser = Site(), Browser()
    browser.open(site.url("?frames=280&start=" + START))
    browser.wait_for("window.zelb && zelb.captured", 60, "the picture of frame 280")
    state = browser.eval("JSON.stringify({first: zelb.firstPictureMs})")
    same_picture(rgba_to_rgb(b64(browser.eval("zelb.captured"))), native,
                 "the opening's final emblem")
    print("first picture after", state)
    browser.quit()
    site.close()


def wait_frame(browser, frame):
    browser.wait_for("window.zelb && zelb.frames >= %d" % frame, 60, "frame %d" % frame)


def tap(browser, code, key, frames):
    browser.key(code, key, True, key if len(key) == 1 else None)
    start = browser.eval("zelb.frames")
    wait_frame(browser, start + frames)
    browser.key(code, key, False)


def finish_run(browser, site, timeout=60, picture=False):
    """Once the page's run has ended (waited for up to timeout seconds): with picture its
    picture of the frames= frame (else None), and its recording; the page is closed."""
    browser.wait_for("window.zelb && zelb.state === 'ended'", timeout, "the run's end")
    shot = rgba_to_rgb(b64(browser.eval("zelb.captured"))) if picture else None
    recording = browser.eval("Module._web_flush_files(), "
                             "new TextDecoder().decode(Module.FS.readFile('/tmp/zelb-run.rep'))")
    browser.quit()
    site.close()
    return shot, recording


def end_of_run(browser, site):
    """Once the page's run has ended: its picture of the frames= frame and its recording."""
    return finish_run(browser, site, 30, picture=True)


def played_natively(recording, end, picture, what):
    """The page's recording played by the native game to frame end gives this picture;
    the folder it was played in."""
    folder, _ = run_native(["--max-frames=1"])
    path = os.path.join(folder, "page.rep")
    with open(path, "w") as f:
        f.write(recording)
    same_picture(picture, native_picture(["--replay=" + path, "--max-frames=%d" % end]), what)
    return folder


def test_keys():
    """Keys through the browser pass the title and the chapter select and move the ball;
    the page's recording plays natively to the page's own picture."""
    end = 1750
    site, browser = Site(), Browser()
    browser.open(site.url("?frames=%d&start=%s" % (end, START)))
    wait_frame(browser, 900)
    tap(browser, "Space", " ", 15)
    wait_frame(browser, 1215)
    tap(browser, "Space", " ", 15)
    wait_frame(browser, 1630)
    browser.key("ArrowRight", "ArrowRight", True)
    browser.wait_for("window.zelb && zelb.captured", 60, "the picture of frame %d" % end)
    browser.key("ArrowRight", "ArrowRight", False)
    picture, recording = end_of_run(browser, site)
    lines = recording.splitlines()
    spaces = [l for l in lines if l.split()[1:3] == ["down", "34"]]
    rights = [l for l in lines if l.split()[1:3] == ["down", "3C"]]
    if len(spaces) != 2 or len(rights) != 1:
        fail("the page's recording lacks the keys sent to it:\n" + recording)
    # Played natively, the page's recording gives the page's picture at the same frame.
    folder = played_natively(recording, end, picture, "the page's recording played natively")
    # Without the RIGHT key the ball stays where it was: the key moved it.
    still = os.path.join(folder, "still.rep")
    with open(still, "w") as f:
        f.write("\n".join(l for l in lines if " 3C" not in l) + "\n")
    unmoved = native_picture(["--replay=" + still, "--max-frames=%d" % end])
    if unmoved == picture:
        fail("the ball is where it would be without the RIGHT key")


def test_replays():
    """A native replay of a whole game plays in the page's fast mode to the same final
    picture, the same zelb.scr bytes and the same frame count."""
    replay, scores, picture, end_frame = whole_game_replay()
    site, browser = Site(), Browser()
    state, seconds = play_fast(browser, site, replay)
    browser.quit()
    site.close()
    width, height, rgb = png_pixels(b64(state["png"]))
    if (width, height) != (640, 400):
        fail("the page's final picture is %dx%d" % (width, height))
    same_picture(rgb, picture, "the replay's final picture")
    if b64(state["scores"]) != scores:
        fail("the page's zelb.scr differs from the native game's")
    if state["frames"] != end_frame or str(end_frame) not in state["framesText"]:
        fail("the page played %s frames, the replay has %d" % (state["frames"], end_frame))
    if " ".join("%02x" % b for b in scores) not in state["page"]:
        fail("the page does not show the zelb.scr bytes")
    print("fast mode: %d frames in %.2f s of page time (with loading)" % (end_frame, seconds))

    # Without a replay or a frame limit a fast run would never end: the page refuses it.
    site, browser = Site(), Browser()
    browser.open(site.url("?fast=1"))
    browser.wait_for("window.zelb && zelb.state === 'failed' && /replay/.test(zelb.error)", 30,
                     "the fast mode's refusal of a run without a replay")
    browser.quit()
    site.close()


def test_scores():
    """A score saved in one page load is in the ranking after a reload."""
    replay, scores, _, _ = whole_game_replay()
    site, browser = Site(), Browser()
    play_fast(browser, site, replay)
    browser.wait_for("zelb.storageSyncs > 0", 30, "the storage's sync")
    browser.close_tab()
    # The ranking page of the title screen, in a new page load of the same browser.
    browser.open(site.url("?frames=700&start=" + START))
    browser.wait_for("window.zelb && zelb.captured", 60, "the picture of frame 700")
    picture = rgba_to_rgb(b64(browser.eval("zelb.captured")))
    kept = b64(browser.eval("zelb.scores"))
    browser.quit()
    site.close()
    if kept != scores:
        fail("after the reload the page's zelb.scr is not the saved one")
    args = ["--start-time=" + START, "--max-frames=700"]
    same_picture(picture, native_picture(args, scores), "the ranking after the reload")
    if native_picture(args) == picture:
        fail("the ranking after the reload is the one without the saved score")


# A short game from chapter 1: the ball pushed into the border until the last is lost,
# no continue, and a name; the score is saved long before the run's end.
SHORT_GAME = ("wait 160\npress RIGHT\nwait 500\nrelease RIGHT\ntap N 15\nwait 300\n"
              "type zelb\ntap RETURN 5\nwait 300\n")


def test_saved_in_play():
    """A score saved while the game plays in real time reaches the browser's storage at
    once: a tab closed right after the save, before the run ends, keeps it."""
    folder, _ = run_native(["--max-frames=1"])
    script = os.path.join(folder, "script.txt")
    with open(script, "w") as f:
        f.write(SHORT_GAME)
    folder, result = run_native(["--chapter=1", "--start-time=" + START, "--input=" + script,
                                 "--record=game.rep"])
    if result.returncode != 0:
        fail("the native game failed: " + result.stderr.decode(errors="replace"))
    replay, scores = read(os.path.join(folder, "game.rep")), read(os.path.join(folder, "zelb.scr"))
    end_frame = int([l for l in replay.decode().splitlines() if l.endswith(" end")][0].split()[0])
    site, browser = Site({"game.rep": replay}), Browser()
    browser.open(site.url("?replay=game.rep"))
    saved = "'%s'" % base64.b64encode(scores).decode()
    browser.wait_for("(function () { try { var b = Module.FS.readFile('/zelb/zelb.scr'); "
                     "return btoa(String.fromCharCode.apply(null, b)) === %s; } "
                     "catch (e) { return false; } })()" % saved, 60, "the saved score")
    browser.wait_for("zelb.storageSyncs > 0 && !zelb.storageSyncing",
                     30, "the storage's sync after the save")
    frame = browser.eval("zelb.frames")
    browser.close_tab()
    if frame >= end_frame:
        fail("the run had reached its end (frame %d of %d) before the tab closed" %
             (frame, end_frame))
    browser.open(site.url("?frames=2"))
    browser.wait_for("window.zelb && zelb.state === 'ended'", 60, "the second page's run")
    kept = b64(browser.eval("zelb.scores"))
    browser.quit()
    site.close()
    if kept != scores:
        fail("the score saved at frame %d of %d is not in the storage after the tab closed" %
             (frame, end_frame))


def test_sound():
    """While the title music plays the page's audio output is not silent, through the
    worklet and through the ScriptProcessor the page falls back on; with /B it is."""
    figures = {}
    for query, path, loud in (("", "AudioWorklet", True), ("&audio=script", "ScriptProcessor", True),
                              ("&options=/B", "AudioWorklet", False)):
        site, browser = Site(), Browser()
        browser.open(site.url("?start=%s%s" % (START, query)))
        wait_frame(browser, 30)
        # A click starts the sound, as browsers ask.
        for kind in ("mousePressed", "mouseReleased"):
            browser.send("Input.dispatchMouseEvent", {"type": kind, "x": 20, "y": 20,
                                                      "button": "left", "clickCount": 1})
        browser.wait_for("zelb.audio.frames > 48000 * 6", 60, "six seconds of sound")
        audio = browser.eval("JSON.stringify(zelb.audio)")
        browser.quit()
        site.close()
        audio = json.loads(audio)
        figures[query or "music"] = audio
        if audio["path"] != path:
            fail("the sound went through %s, not %s" % (audio["path"] or "nothing", path))
        heard = audio["loudFrames"] > 4800 and audio["peak"] > 0.05 and audio["analyserPeak"] > 0.05
        if loud and not heard:
            fail("the page's sound is silent while the music plays: %s" % audio)
        if not loud and audio["loudFrames"] != 0:
            fail("the page sounds with /B: %s" % audio)
    print(figures)


def test_downloads():
    """F12 downloads the picture at the page's 4:3 shape, named for its frame, and the
    button downloads the run's recording so far."""
    folder = temp_folder("zelb-downloads-")
    site, browser = Site(), Browser()
    browser.send("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": folder,
                                                 "eventsEnabled": True}, session=False)
    browser.open(site.url("?start=" + START))
    wait_frame(browser, 300)
    browser.key("F12", "F12", True)
    browser.key("F12", "F12", False)
    shot = browser.wait_for("(function () { var m = zelb.lastLog.match(/screenshot (\\S+) "
                            "\\(frame (\\d+)\\)/); return m && [m[1], +m[2]]; })()", 30,
                            "the screenshot's line")
    wait_frame(browser, 400)
    browser.send("Runtime.evaluate", {"expression": "document.getElementById('recording').click()",
                                      "userGesture": True})
    deadline = time.time() + 30
    while time.time() < deadline:
        names = [n for n in os.listdir(folder) if not n.endswith(".crdownload")]
        if len(names) == 2:
            break
        time.sleep(0.1)
    browser.quit()
    site.close()
    names = sorted(os.listdir(folder))
    name, frame = shot
    if not re.fullmatch(r"zelb-\d{8}-\d{6}\.png", name) or names != sorted([name, "zelb-run.rep"]):
        fail("the downloads are %s, the screenshot was named %s" % (names, name))
    width, height, rgb = png_pixels(read(os.path.join(folder, name)))
    if (width, height) != (640, 480):
        fail("the F12 picture is %dx%d, not the 4:3 640x480" % (width, height))
    native = native_picture(["--start-time=" + START, "--max-frames=%d" % frame])
    rows = [native[(y * 400 // 480) * 1920:(y * 400 // 480 + 1) * 1920] for y in range(480)]
    same_picture(rgb, b"".join(rows), "the F12 picture of frame %d" % frame)
    recording = read(os.path.join(folder, "zelb-run.rep")).decode()
    if not recording.startswith("zelb-replay 1\n") or ("start " + START) not in recording:
        fail("the downloaded recording is not the run's:\n" + recording)


def wait_log(browser, text, what):
    return browser.wait_for("window.zelb && zelb.lastLog.indexOf(%s) >= 0 && zelb.lastLog"
                            % json.dumps(text), 30, what)


def test_focus():
    """A key held when the page loses the focus is released for the game, and the game
    pauses until the Pause key goes on."""
    site, browser = Site(), Browser()
    browser.open(site.url("?frames=200&start=" + START))
    wait_frame(browser, 60)
    browser.key("ArrowLeft", "ArrowLeft", True)
    wait_frame(browser, 100)
    browser.eval("window.dispatchEvent(new Event('blur'))")
    paused = wait_log(browser, "zelb: paused at frame", "the pause at the blur")
    if "(the window lost the focus)" not in paused:
        fail("the blur paused for another reason: " + paused)
    browser.key("Pause", "Pause", True)
    browser.key("Pause", "Pause", False)
    _, recording = finish_run(browser, site)
    keys = [l.split()[1:3] for l in recording.splitlines()]
    if keys.count(["down", "3B"]) != 1 or keys.count(["up", "3B"]) != 1:
        fail("LEFT should go down once and come up at the blur:\n" + recording)


def canvas_rgb(browser):
    return rgba_to_rgb(b64(browser.eval(
        "(function () { var c = document.getElementById('screen').getContext('2d');"
        " var d = c.getImageData(0, 0, 640, 400).data; var s = '';"
        " for (var i = 0; i < d.length; i += 8192)"
        "   s += String.fromCharCode.apply(null, d.subarray(i, i + 8192));"
        " return btoa(s); })()")))


def test_pause():
    """Pause holds the game with its label on the page's picture, frames stand still,
    Pause again goes on; the recording has no trace of the pause and plays natively to
    the page's picture."""
    end = 400
    site, browser = Site(), Browser()
    browser.open(site.url("?frames=%d&start=%s" % (end, START)))
    wait_frame(browser, 150)
    browser.key("Pause", "Pause", True)
    browser.key("Pause", "Pause", False)
    paused = wait_log(browser, "zelb: paused at frame", "the pause")
    held = int(paused.split("paused at frame ")[1].split()[0])
    time.sleep(1.0)
    frames = browser.eval("zelb.frames")
    picture = canvas_rgb(browser)
    # The label's box: white border, black inside, in the middle of the picture.
    middle = (200 * 640 + 320) * 3
    top = ((400 - 68) // 2 * 640 + 320) * 3
    if picture[top:top + 3] != b"\xff\xff\xff" or b"\xff\xff\xff" not in picture[
            middle - 3 * 80:middle + 3 * 80] or frames > held + 1:
        fail("paused at frame %d, the page shows frame %s without the label" % (held, frames))
    time.sleep(0.5)
    if browser.eval("zelb.frames") != frames:
        fail("frames went by while paused")
    browser.key("Pause", "Pause", True)
    browser.key("Pause", "Pause", False)
    resumed = wait_log(browser, "zelb: resumed at frame", "the end of the pause")
    if int(resumed.split("resumed at frame ")[1].split()[0]) != held:
        fail("paused at %d, resumed at %s" % (held, resumed))
    browser.wait_for("window.zelb && zelb.captured", 60, "the picture of frame %d" % end)
    captured, recording = end_of_run(browser, site)
    if [l for l in recording.splitlines() if l.split()[1:2] in (["down"], ["up"])]:
        fail("the Pause key reached the game:\n" + recording)
    played_natively(recording, end, captured, "the paused page's recording played natively")


def test_gamepad():
    """The Gamepad API's controller is the joystick: connected at the start, its cross,
    stick and two buttons reach the machine's lines (as the recording shows)."""
    site, browser = Site(), Browser()
    browser.open("about:blank")
    # A controller in the standard mapping, worked by the test.
    browser.send("Page.addScriptToEvaluateOnNewDocument", {"source": """
        window.testPad = {connected: true, axes: [0, 0], buttons: []};
        for (var i = 0; i < 17; i++) testPad.buttons.push({pressed: false, value: 0});
        navigator.getGamepads = function () { return [testPad]; };"""})
    browser.send("Page.navigate", {"url": site.url("?frames=400&options=/J&start=" + START)})
    steps = [(100, "testPad.buttons[15].pressed = true"),            # right on the cross
             (150, "testPad.buttons[15].pressed = false; testPad.axes[1] = -0.9"),  # stick up
             (200, "testPad.axes[1] = 0; testPad.buttons[0].pressed = true"),       # A
             (250, "testPad.buttons[0].pressed = false; testPad.buttons[1].pressed = true"),
             (300, "testPad.buttons[1].pressed = false")]
    for frame, action in steps:
        wait_frame(browser, frame)
        browser.eval(action)
    _, recording = finish_run(browser, site)
    if "controller 1" not in recording.splitlines():
        fail("the recording does not say a controller was connected:\n" + recording)
    joy = [l.split()[2] for l in recording.splitlines() if l.split()[1:2] == ["joy"]]
    if joy != ["08", "01", "10", "20", "00"]:
        fail("the controller's lines in the recording are %s:\n%s" % (joy, recording))


def test_fullscreen():
    """Alt+Enter toggles the page's fullscreen and never reaches the game as RETURN; the
    button does the same."""
    site, browser = Site(), Browser()
    browser.open(site.url("?frames=400&start=" + START))
    wait_frame(browser, 60)
    full = "document.fullscreenElement && document.fullscreenElement.id === 'stage'"
    browser.send("Input.dispatchKeyEvent", {"type": "rawKeyDown", "code": "AltLeft",
                                            "key": "Alt", "modifiers": 1})
    for kind in ("rawKeyDown", "keyUp"):
        browser.send("Input.dispatchKeyEvent", {"type": kind, "code": "Enter", "key": "Enter",
                                                "modifiers": 1})
    browser.wait_for(full, 10, "fullscreen after Alt+Enter")
    browser.send("Input.dispatchKeyEvent", {"type": "keyUp", "code": "AltLeft", "key": "Alt"})
    browser.send("Runtime.evaluate", {"expression": "document.getElementById('fullscreen')"
                                      ".click()", "userGesture": True})
    browser.wait_for("!(%s)" % full, 10, "the end of fullscreen after the button")
    _, recording = finish_run(browser, site)
    keys = [l.split()[1:3] for l in recording.splitlines()]
    if ["down", "73"] not in keys or ["down", "1C"] in keys:
        fail("the game should see GRPH (Alt) and no RETURN:\n" + recording)


if __name__ == "__main__":
    run_test_named(globals(), "web_test.py")
