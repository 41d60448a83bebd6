#!/usr/bin/env python3
# The browser build's figures, measured in headless Chromium (a timed run, never a
# test): what the page downloads, plain and gzipped; the time from opening the page to
# its first picture (against a bare page that draws a picture into its canvas, in the
# same run); the CPU of the browser's processes and the pacing of the vertical
# syncs while chapter 1 is played for a minute; a whole game's replay in the fast mode.
# Run scripts/build_web.sh first. --quick plays 15 s instead of 60; --first-picture
# measures the sizes and the first picture only.
import gzip
import json
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser import SOURCE, Browser, Site  # noqa: E402
import web_test  # noqa: E402

VSYNC_MS = 1000 / 56.42


def sizes():
    site = os.path.join(SOURCE, "build-web", "site")
    plain = packed = 0
    rows = []
    for name in ("index.html", "page.js", "zelb.js", "zelb.wasm", "zelb.bgm", "zelb.cg",
                 "zelb.dat", "zelb.efs", "zelb.fnt", "zelb.pnc", "beeper_worklet.js"):
        data = open(os.path.join(site, name), "rb").read()
        z = len(gzip.compress(data, 9))
        rows.append("  %-10s %8d bytes, gzip %8d" % (name, len(data), z))
        plain += len(data)
        packed += z
    print("download: %d bytes (%.2f MB), gzip -9 %d bytes (%.2f MB)" %
          (plain, plain / 1e6, packed, packed / 1e6))
    print("\n".join(rows))


BARE_PICTURE = (b"<!doctype html><canvas id=c width=640 height=400></canvas><script>"
                b"var x = document.getElementById('c').getContext('2d', {alpha: false});"
                b"var img = x.createImageData(640, 400);"
                b"for (var i = 0; i < img.data.length; i += 4) { img.data[i] = i & 255;"
                b" img.data[i + 3] = 255; }"
                b"x.putImageData(img, 0, 0); window.pictureMs = performance.now();</script>")


def first_picture(site, loads=7):
    """Milliseconds from navigation to the first picture on the canvas, the game's page
    and a bare page that draws one at once, each load in a new browser, alternately."""
    site.add("bare_picture.html", BARE_PICTURE)
    game, bare = [], []
    for _ in range(loads):
        browser = Browser()
        browser.open(site.url("?frames=60"))
        browser.wait_for("window.zelb && zelb.firstPictureMs !== null", 60, "the first picture")
        game.append(browser.eval("zelb.firstPictureMs"))
        browser.quit()
        browser = Browser()
        browser.open("http://127.0.0.1:%d/bare_picture.html" % site.port)
        browser.wait_for("window.pictureMs", 60, "the bare page's picture")
        bare.append(browser.eval("pictureMs"))
        browser.quit()
    g, b = statistics.median(game), statistics.median(bare)
    print("first picture after opening the page: median %.0f ms (of %s); a bare page's: "
          "median %.0f ms (of %s); %.0f ms more, ratio %.1f" %
          (g, ", ".join("%.0f" % t for t in game), b, ", ".join("%.0f" % t for t in bare),
           g - b, g / b))


def process_tree_ticks(root):
    """utime + stime of root and every descendant, in clock ticks."""
    children = {}
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            fields = open("/proc/%s/stat" % pid).read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append((int(pid), int(fields[11]) + int(fields[12])))
    total, stack = 0, [root]
    try:
        fields = open("/proc/%d/stat" % root).read().rsplit(")", 1)[1].split()
        total += int(fields[11]) + int(fields[12])
    except OSError:
        pass
    while stack:
        for pid, ticks in children.get(stack.pop(), []):
            total += ticks
            stack.append(pid)
    return total


def chapter_play(site, seconds):
    browser = Browser()
    browser.open(site.url("?options=--chapter=1"))
    browser.wait_for("window.zelb && zelb.frames > 120", 60, "the chapter")
    hz = os.sysconf("SC_CLK_TCK")
    began, ticks0 = time.time(), process_tree_ticks(browser.process.pid)
    keys = [("ArrowLeft", "ArrowLeft"), ("ArrowRight", "ArrowRight")]
    i = 0
    while time.time() - began < seconds:
        code, key = keys[i % 2]
        browser.key(code, key, True)
        time.sleep(0.4)
        browser.key(code, key, False)
        time.sleep(0.1)
        i += 1
    ticks1, ended = process_tree_ticks(browser.process.pid), time.time()
    sync_times = browser.eval("zelb.syncTimes")
    browser.quit()
    cpu = (ticks1 - ticks0) / hz / (ended - began)
    print("CPU of all the browser's processes while chapter 1 is played for %.0f s: %.1f %% "
          "of one core" % (ended - began, 100 * cpu))
    gaps = [b - a for a, b in zip(sync_times, sync_times[1:])]
    gaps = gaps[-int(seconds * 56.42):]
    rate = 1000 / statistics.mean(gaps)
    late = sum(1 for g in gaps if g > 2 * VSYNC_MS)
    print("vertical syncs over the last %.0f s: %.3f Hz (56.42 wanted), interval %.2f ms "
          "mean, %.2f ms standard deviation, %d of %d more than two frames apart" %
          (sum(gaps) / 1000, rate, statistics.mean(gaps), statistics.pstdev(gaps), late,
           len(gaps)))


def bare_page(site, seconds):
    """For comparison: a page that only puts a whole 640x400 canvas 19 times a second
    from a 56 Hz timer, which is what the browser's own drawing costs here."""
    site.add("bare.html", b"<canvas id=c width=640 height=400></canvas><script>"
             b"var x = document.getElementById('c').getContext('2d');"
             b"var img = x.createImageData(640, 400), n = 0;"
             b"(function f() { if (++n % 3 == 0) { for (var i = 0; i < img.data.length; i += 4)"
             b" { img.data[i] = n & 255; img.data[i + 3] = 255; } x.putImageData(img, 0, 0); }"
             b" setTimeout(f, 17); })();</script>")
    browser = Browser()
    browser.open("http://127.0.0.1:%d/bare.html" % site.port)
    time.sleep(2)
    hz = os.sysconf("SC_CLK_TCK")
    began, ticks0 = time.time(), process_tree_ticks(browser.process.pid)
    time.sleep(seconds)
    cpu = (process_tree_ticks(browser.process.pid) - ticks0) / hz / (time.time() - began)
    browser.quit()
    print("for comparison, a bare page that only redraws its canvas: %.1f %% of one core" %
          (100 * cpu))


def long_fast_run(site):
    browser = Browser()
    browser.open(site.url("?fast=1&frames=60000&options=--chapter=1"))
    browser.wait_for("window.zelb && zelb.state === 'ended'", 120, "the run's end")
    ms = browser.eval("zelb.endMs - zelb.startMs")
    browser.quit()
    machine = 60000 / 56.42
    print("fast mode: 60000 frames of chapter 1 (%.0f machine seconds) in %.0f ms: %.0f "
          "machine seconds a second" % (machine, ms, machine / (ms / 1000)))


def fast_replay(site):
    replay, _, _, end_frame = web_test.whole_game_replay()
    browser = Browser()
    web_test.play_fast(browser, site, replay)
    ms = browser.eval("zelb.endMs - zelb.startMs")
    browser.quit()
    machine = end_frame / 56.42
    print("fast mode: a whole game's replay, %d frames (%.1f machine seconds) in %.0f ms: "
          "%.0f machine seconds a second" % (end_frame, machine, ms, machine / (ms / 1000)))


def main():
    seconds = 15 if "--quick" in sys.argv else 60
    sizes()
    site = Site()
    first_picture(site)
    if "--first-picture" in sys.argv:
        site.close()
        return
    fast_replay(site)
    long_fast_run(site)
    chapter_play(site, seconds)
    bare_page(site, min(seconds, 20))
    site.close()


if __name__ == "__main__":
    main()
