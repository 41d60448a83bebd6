# A headless Chromium driven over the DevTools protocol on a pipe (no network port,
# no packages beyond Python's own), and a local web server for the page's folder.
import atexit
import base64
import functools
import http.server
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def run_test_named(names, script):
    """Runs the one test_NAME function of names that the command line names."""
    tests = {name[5:]: f for name, f in names.items() if name.startswith("test_")}
    if len(sys.argv) != 2 or sys.argv[1] not in tests:
        print("usage: %s " % script + "|".join(sorted(tests)), file=sys.stderr)
        sys.exit(2)
    tests[sys.argv[1]]()
    print("ok")


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    fail("no chromium on this machine: the browser tests cannot run "
         "(scripts/setup.sh installs Debian's chromium)")


class Browser:
    """One headless Chromium with a profile of its own, for the life of a test."""

    def __init__(self, profile=None, args=()):
        self.profile = profile or temp_folder("zelb-chromium-")
        to_child_r, self.to_child = os.pipe()
        self.from_child, from_child_w = os.pipe()
        # The child reads commands on fd 3 and writes answers on fd 4.
        def child_fds():
            os.dup2(to_child_r, 3)
            os.dup2(from_child_w, 4)
        self.process = subprocess.Popen(
            [find_chromium(), "--headless=new", "--no-sandbox", "--remote-debugging-pipe",
             "--user-data-dir=" + self.profile, "--no-first-run", "--no-default-browser-check",
             "--disable-gpu", "--mute-audio", "--disable-background-timer-throttling",
             "--disable-renderer-backgrounding", "--disable-backgrounding-occluded-windows",
             *args, "about:blank"],
            preexec_fn=child_fds, pass_fds=(3, 4, to_child_r, from_child_w),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_child_r)
        os.close(from_child_w)
        self.buffer = b""
        self.next_id = 0
        self.events = []
        self.session = None

    def _read_message(self, deadline):
        while b"\0" not in self.buffer:
            if time.time() > deadline:
                fail("the browser does not answer")
            chunk = os.read(self.from_child, 1 << 20)
            if not chunk:
                fail("the browser ended unexpectedly")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def send(self, method, params=None, session=True, timeout=60):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.to_child, json.dumps(message).encode() + b"\0")
        deadline = time.time() + timeout
        while True:
            answer = self._read_message(deadline)
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    fail(method + ": " + json.dumps(answer["error"]))
                return answer.get("result", {})
            self.events.append(answer)

    def open(self, url):
        """A new tab at url; the commands after it go to that tab."""
        target = self.send("Target.createTarget", {"url": "about:blank"}, session=False)
        self.session = self.send("Target.attachToTarget",
                                 {"targetId": target["targetId"], "flatten": True},
                                 session=False)["sessionId"]
        self.target = target["targetId"]
        self.send("Page.enable")
        self.send("Runtime.enable")
        self.send("Page.navigate", {"url": url})

    def tab(self, url):
        """A new tab at url, its session returned; switch with use(session)."""
        self.open(url)
        return (self.session, self.target)

    def use(self, tab):
        self.session, self.target = tab

    def close_tab(self):
        self.send("Target.closeTarget", {"targetId": self.target}, session=False)
        self.session = None

    def eval(self, expression, timeout=60):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True}, timeout=timeout)
        if "exceptionDetails" in result:
            fail("in the page: " + json.dumps(result["exceptionDetails"])[:2000])
        return result["result"].get("value")

    def wait_for(self, expression, timeout, what):
        deadline = time.time() + timeout
        while time.time() < deadline:
            value = self.eval(expression)
            if value:
                return value
            time.sleep(0.05)
        state = self.eval("JSON.stringify({state: window.zelb && zelb.state, error: window.zelb "
                          "&& zelb.error, frames: window.zelb && zelb.frames, status: "
                          "document.getElementById('status') && "
                          "document.getElementById('status').textContent})")
        fail("timed out waiting for " + what + "; the page says " + str(state) +
             self.console_text())

    def console_text(self):
        lines = []
        for e in self.events:
            if e.get("method") == "Runtime.consoleAPICalled":
                lines.append(" ".join(str(a.get("value", a.get("description", "")))
                                      for a in e["params"]["args"]))
            if e.get("method") == "Runtime.exceptionThrown":
                lines.append(json.dumps(e["params"]["exceptionDetails"])[:1000])
        return ("\nthe page's console:\n  " + "\n  ".join(lines[-30:])) if lines else ""

    def key(self, code, key, down, text=None):
        params = {"type": "keyDown" if down else "keyUp", "code": code, "key": key}
        if down and text:
            params["type"] = "keyDown"
            params["text"] = text
        self.send("Input.dispatchKeyEvent", params)

    def quit(self):
        try:
            self.send("Browser.close", session=False, timeout=5)
        except SystemExit:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".js": "text/javascript"})

    def log_message(self, *args):
        pass


class Site:
    """The built page's folder and the test's own files, served on a free local port."""

    def __init__(self, extra_files=None, host="127.0.0.1"):
        # ZELB_WEB_SITE: another build's page (an older one, to see a test fail on it).
        site = os.environ.get("ZELB_WEB_SITE", os.path.join(SOURCE, "build-web", "site"))
        if not os.path.exists(os.path.join(site, "zelb.wasm")):
            fail("build-web/site/zelb.wasm is missing: scripts/build_web.sh builds it")
        self.folder = temp_folder("zelb-site-")
        for name in os.listdir(site):
            os.symlink(os.path.join(site, name), os.path.join(self.folder, name))
        for name, data in (extra_files or {}).items():
            self.add(name, data)
        handler = functools.partial(QuietHandler, directory=self.folder)
        self.host = host
        self.server = http.server.ThreadingHTTPServer((host, 0), handler)
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def add(self, name, data):
        with open(os.path.join(self.folder, name), "wb") as f:
            f.write(data)

    def url(self, query=""):
        return "http://%s:%d/index.html%s" % (self.host, self.port, query)

    def close(self):
        self.server.shutdown()
        shutil.rmtree(self.folder, ignore_errors=True)


def png_pixels(data):
    """Width, height and RGB bytes of an 8-bit RGB or RGBA PNG without interlace."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail("not a PNG file")
    pos, idat, width, height, kind = 8, b"", 0, 0, 2
    while pos < len(data):
        length, name = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if name == b"IHDR":
            width, height, depth, kind, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or kind not in (2, 6) or interlace:
                fail("a PNG of a kind these tests do not read")
        elif name == b"IDAT":
            idat += body
        pos += 12 + length
    channels = 3 if kind == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    out = bytearray()
    previous = bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        previous = line
        if channels == 3:
            out += line
        else:
            for x in range(width):
                out += line[4 * x:4 * x + 3]
    return width, height, bytes(out)


def rgba_to_rgb(data):
    out = bytearray()
    for i in range(0, len(data), 4):
        out += data[i:i + 3]
    return bytes(out)


def native_game():
    build = os.environ.get("ZELB_NATIVE_BUILD", os.path.join(SOURCE, "build"))
    zelb = os.path.join(build, "game", "zelb")
    if not os.path.exists(zelb):
        fail(zelb + " is missing: scripts/setup.sh builds it")
    return os.path.dirname(zelb)


def temp_folder(prefix):
    """A new folder of the test's own, removed with what it holds when the test ends."""
    folder = tempfile.mkdtemp(prefix=prefix)
    atexit.register(shutil.rmtree, folder, True)
    return folder


def run_native(args, scores=None):
    """A headless run of the native game in a folder of its own; its zelb.scr after."""
    folder = temp_folder("zelb-native-")
    game = native_game()
    for name in os.listdir(game):
        if name != "zelb.scr" and not name.startswith("zelb-"):
            path = os.path.join(game, name)
            if os.path.isfile(path):
                shutil.copy(path, folder)
    if scores is not None:
        with open(os.path.join(folder, "zelb.scr"), "wb") as f:
            f.write(scores)
    result = subprocess.run([os.path.join(folder, "zelb"), "--headless"] + args, cwd=folder,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    return folder, result


def read(path):
    with open(path, "rb") as f:
        return f.read()


def b64(text):
    return base64.b64decode(text) if text else None
