#!/usr/bin/env python3
"""The browser build in headless Chromium: the page starts on a tap, draws the
game through WebGL 2, and keeps its saves across page loads.

    page_test.py PAGE_DIR [--keep DIR]

Serves PAGE_DIR (build/web) on 127.0.0.1 and drives Debian's chromium over its
DevTools pipe (no extra packages): a software WebGL 2 (SwiftShader), a phone
sized window, one profile for all page loads, so a reload finds what the page
before it stored. Exits 0 when every check passed; each failure is one line.
"""

import argparse
import base64
import fcntl
import functools
import http.server
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
import zlib

WIDTH, HEIGHT = 540, 960
# Only a guard against a page that never gets there: what the checks see
# depends on game frames alone, and a loaded two-core machine drawing
# through SwiftShader is slow to compile the page and its shaders.
TIMEOUT = 240.0


class Browser:
    """Chromium with the DevTools protocol over fds 3 and 4 (JSON, NUL-ended)."""

    def __init__(self, profile):
        chromium = shutil.which("chromium") or shutil.which("chromium-browser")
        if not chromium:
            raise SystemExit("page_test: chromium is not installed (scripts/install-deps.sh --web)")
        # Pipe ends above 4, so placing the child's at 3 and 4 clobbers none.
        def high(fd):
            moved = fcntl.fcntl(fd, fcntl.F_DUPFD, 10)
            os.close(fd)
            return moved
        to_browser_r, self._to_browser = (high(fd) for fd in os.pipe())
        self._from_browser, from_browser_w = (high(fd) for fd in os.pipe())

        # The child sees its ends as fds 3 (what it reads) and 4 (what it writes).
        def wire():
            os.dup2(to_browser_r, 3)
            os.dup2(from_browser_w, 4)
        self.proc = subprocess.Popen(
            [chromium, "--headless=new", "--no-sandbox", "--remote-debugging-pipe",
             "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
             "--no-first-run", "--no-default-browser-check", "--disable-extensions",
             "--autoplay-policy=no-user-gesture-required",
             f"--window-size={WIDTH},{HEIGHT}", f"--user-data-dir={profile}", "about:blank"],
            preexec_fn=wire, pass_fds=(3, 4),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._buffer = b""
        self._next = 0
        self.session = None
        self.console = []
        # What the browser itself complained of (WebGL, the GPU process) at
        # warning or error level, as opposed to what the page printed.
        self.complaints = []

    def _send(self, method, params=None, session=True):
        self._next += 1
        message = {"id": self._next, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        return self._next

    def _read(self):
        while b"\0" not in self._buffer:
            chunk = os.read(self._from_browser, 1 << 20)
            if not chunk:
                raise RuntimeError("chromium closed its DevTools pipe")
            self._buffer += chunk
        raw, self._buffer = self._buffer.split(b"\0", 1)
        message = json.loads(raw)
        if message.get("method") == "Runtime.consoleAPICalled":
            args = message["params"].get("args", [])
            self.console.append(" ".join(str(a.get("value", "")) for a in args))
        elif message.get("method") == "Log.entryAdded":
            entry = message["params"]["entry"]
            if entry.get("level") in ("warning", "error"):
                self.complaints.append(f"{entry['level']} ({entry.get('source', '?')}): {entry.get('text', '')}")
        elif message.get("method") == "Runtime.exceptionThrown":
            details = message["params"]["exceptionDetails"]
            self.console.append("uncaught: " + details.get("exception", {}).get("description", details.get("text", "")))
        return message

    def call(self, method, params=None, session=True):
        wanted = self._send(method, params, session)
        while True:
            message = self._read()
            if message.get("id") == wanted:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error'].get('message')}")
                return message.get("result", {})

    def open(self):
        self.target = target = self.call("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        self.session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True},
                                 session=False)["sessionId"]
        self.call("Page.enable")
        self.call("Runtime.enable")
        self.call("Log.enable")
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": WIDTH, "height": HEIGHT, "deviceScaleFactor": 1, "mobile": False})
        self.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 2})

    def navigate(self, url):
        self.call("Page.navigate", {"url": url})

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True})
        if "exceptionDetails" in result:
            return None
        return result["result"].get("value")

    def wait_for(self, expression, what, timeout=TIMEOUT):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            value = self.evaluate(expression)
            if value:
                return value
            if self.evaluate("document.getElementById('cover').className === 'failed' ||"
                             " /pibbet: /.test(document.getElementById('log').textContent)"):
                break
            time.sleep(0.1)
        raise RuntimeError(f"gave up waiting for {what}; the page says: {self.page_text()}")

    def page_text(self):
        text = self.evaluate("document.getElementById('status').textContent + ' | ' + "
                             "document.getElementById('log').textContent")
        return (text or "").strip()[-600:]

    def tap(self, x, y):
        for kind in ("touchStart", "touchEnd"):
            points = [{"x": x, "y": y}] if kind == "touchStart" else []
            self.call("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})
        # Touch and then a click, as a phone's browser delivers a tap.
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent",
                      {"type": kind, "x": x, "y": y, "button": "left", "clickCount": 1})

    def swipe(self, x0, y0, x1, y1, steps=3):
        # Sent at once and answered after: a swipe is a quick gesture, and on
        # a busy machine a round trip for each touch could stretch it into a
        # slow drag.
        events = [("touchStart", [{"x": x0, "y": y0}])]
        for i in range(1, steps + 1):
            events.append(("touchMove", [{"x": x0 + (x1 - x0) * i / steps, "y": y0 + (y1 - y0) * i / steps}]))
        events.append(("touchEnd", []))
        wanted = [self._send("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})
                  for kind, points in events]
        while wanted:
            message = self._read()
            if message.get("id") in wanted:
                if "error" in message:
                    raise RuntimeError(f"Input.dispatchTouchEvent: {message['error'].get('message')}")
                wanted.remove(message["id"])

    def screenshot(self):
        return base64.b64decode(self.call("Page.captureScreenshot", {"format": "png"})["data"])

    def close(self):
        try:
            self.call("Browser.close", session=False)
        except Exception:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


def decode_png(data):
    """RGBA rows of an 8-bit RGB or RGBA PNG (what Chromium writes)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat = 8, b""
    width = height = channels = 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise ValueError(f"unexpected PNG format (depth {depth}, colour type {colour})")
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            up_left = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + ((left + up) >> 1)) & 255
            elif kind == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                pred = left if pa <= pb and pa <= pc else up if pb <= pc else up_left
                line[i] = (line[i] + pred) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows


def region_share(png, box, test):
    """The share of pixels in box (fractions x0, y0, x1, y1 of the picture) that pass test(r, g, b)."""
    width, height, channels, rows = png
    x0, y0, x1, y1 = (int(box[0] * width), int(box[1] * height), int(box[2] * width), int(box[3] * height))
    hits = total = 0
    for y in range(y0, y1, 2):
        row = rows[y]
        for x in range(x0, x1, 2):
            r, g, b = row[x * channels], row[x * channels + 1], row[x * channels + 2]
            total += 1
            hits += 1 if test(r, g, b) else 0
    return hits / max(total, 1)


def sky(r, g, b):
    return b > 150 and b > r + 25 and b >= g


def ground(r, g, b):
    # Track, rails, sleepers, platforms: greys and browns, not the sky's blue.
    return not sky(r, g, b) and max(r, g, b) < 235


class Server:
    def __init__(self, folder):
        handler = functools.partial(Quiet, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/"
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def close(self):
        self.httpd.shutdown()


class Quiet(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

    def log_message(self, *args):
        pass


def load_and_start(browser, url, hold_at=None):
    """Loads the page and taps its start; hold_at holds the game before that frame."""
    browser.navigate(url)
    browser.wait_for("document.getElementById('cover').className === 'ready'", "the page to load")
    if hold_at is not None:
        browser.evaluate(f"Module.holdAt = {int(hold_at)}")
    # The tap that starts the game, where the button is.
    box = browser.evaluate("(() => { const r = document.getElementById('start').getBoundingClientRect();"
                           " return [r.x + r.width / 2, r.y + r.height / 2]; })()")
    browser.tap(box[0], box[1])
    browser.wait_for("document.getElementById('cover').hidden", "the tap to start the game")


def wait_for_frame(browser, frame):
    """Waits until the game stands held before `frame` (see load_and_start)."""
    browser.wait_for(f"Module.frame === {int(frame)}", f"the game to reach frame {frame}")


def release(browser):
    browser.evaluate("delete Module.holdAt")


def wait_for_summary(browser, frames, timeout=TIMEOUT):
    return browser.wait_for(
        f"(() => {{ const m = /summary frames={frames} .*/.exec(document.getElementById('log').textContent);"
        " return m && m[0]; })()", "the run's summary", timeout)


def banked(browser):
    text = browser.wait_for(
        "(() => { const m = /Banked (\\d+) coins: (\\d+) in all/.exec("
        "document.getElementById('log').textContent); return m ? [Number(m[1]), Number(m[2])] : null; })()",
        "the coins to be banked")
    return text


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("page")
    parser.add_argument("--keep", help="folder to keep the screenshots in")
    options = parser.parse_args()

    work = tempfile.mkdtemp(prefix="pibbet-page-")
    site = os.path.join(work, "site")
    shutil.copytree(options.page, site)
    here = os.path.dirname(os.path.abspath(__file__))
    for script in ("bank.json", "quit.json"):
        shutil.copy(os.path.join(here, script), os.path.join(site, script))
    server = Server(site)
    browser = Browser(os.path.join(work, "profile"))
    failures = []
    try:
        browser.open()

        # A run drawn by the page: the summary comes once its frames are done,
        # and the picture is still on the canvas then. Every run here takes a
        # fixed frame time (?dt=), so a slow machine changes how long it
        # takes, not what it sees: 1.5 s of running, short of the first obstacle.
        load_and_start(browser, server.url + "index.html?autostart&seed=7&dt=0.016667&frames=90")
        summary = wait_for_summary(browser, 90)
        shot = browser.screenshot()
        if options.keep:
            os.makedirs(options.keep, exist_ok=True)
            with open(os.path.join(options.keep, "page.png"), "wb") as f:
                f.write(shot)
        png = decode_png(shot)
        if png[0] != WIDTH or png[1] != HEIGHT:
            failures.append(f"screenshot is {png[0]}x{png[1]}, not {WIDTH}x{HEIGHT}")
        top = region_share(png, (0.0, 0.0, 1.0, 0.2), sky)
        bottom = region_share(png, (0.1, 0.75, 0.9, 1.0), ground)
        if top < 0.6:
            failures.append(f"the top of the page is not the sky ({top:.0%} sky-coloured)")
        if bottom < 0.6:
            failures.append(f"the bottom of the page is not the track ({bottom:.0%} track-coloured)")
        if not re.search(r"meters=[1-9]", summary):
            failures.append(f"the runner did not move: {summary}")
        canvas = browser.evaluate("[document.getElementById('canvas').width, document.getElementById('canvas').height]")
        if canvas != [WIDTH, HEIGHT]:
            failures.append(f"the canvas is {canvas}, not the window's {WIDTH}x{HEIGHT}")

        # A swipe on the canvas steers the runner, and the page does not scroll.
        # The game stands held at 0.75 s into the run while the finger moves,
        # so the swipe meets the same moment of the same run on any machine;
        # the run goes on to 1.5 s, short of anything in the left lane.
        load_and_start(browser, server.url + "index.html?autostart&seed=7&dt=0.016667&frames=90", hold_at=45)
        wait_for_frame(browser, 45)
        browser.swipe(WIDTH * 0.6, HEIGHT * 0.6, WIDTH * 0.2, HEIGHT * 0.6)
        release(browser)
        swiped = wait_for_summary(browser, 90)
        if "lane=Left" not in swiped:
            failures.append(f"a swipe to the left did not move the runner to the left lane: {swiped}")
        scrolled = browser.evaluate("[window.scrollX, window.scrollY, visualViewport.scale]")
        if scrolled != [0, 0, 1]:
            failures.append(f"the page moved under the swipe (scroll and zoom {scrolled})")

        # Leaving the page pauses the run: another tab comes to the front, the
        # page is hidden, and once back the run stands paused.
        # Held a second into the run (past its start, short of the barrier)
        # while the page goes out of sight and comes back.
        load_and_start(browser, server.url + "index.html?autostart&seed=7&dt=0.016667&frames=100", hold_at=60)
        wait_for_frame(browser, 60)
        other = browser.call("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        browser.call("Target.activateTarget", {"targetId": other}, session=False)
        browser.wait_for("document.visibilityState === 'hidden'", "the page to be hidden")
        browser.call("Target.closeTarget", {"targetId": other}, session=False)
        browser.call("Target.activateTarget", {"targetId": browser.target}, session=False)
        browser.wait_for("document.visibilityState === 'visible'", "the page to be shown again")
        release(browser)
        left = wait_for_summary(browser, 100)
        if "state=paused" not in left:
            failures.append(f"hiding the page did not pause the run: {left}")

        # Saves outlive the page: coins banked in one load are in the total of
        # the next, read back from the browser's own storage.
        load_and_start(browser, server.url + "index.html?autostart&seed=7&dt=0.1&verbose&script=bank.json")
        first_run, first_total = banked(browser)
        browser.wait_for("window.pibbetSavesPersisted", "the save to reach the browser's storage")
        if first_run <= 0:
            failures.append(f"the first run gathered no coins to bank ({first_run})")
        load_and_start(browser, server.url + "index.html?autostart&seed=7&dt=0.1&verbose&script=bank.json")
        second_run, second_total = banked(browser)
        if second_total != first_total + second_run:
            failures.append(f"after the reload the total is {second_total}, not {first_total} kept plus "
                            f"{second_run} banked")

        # Two minutes of game time drawn frame by frame, the bot playing: the
        # browser must not complain of a single WebGL call. Software WebGL
        # draws a few frames a second, hence the long frames and the wait.
        load_and_start(browser, server.url + "index.html?autostart&autoplay&seed=3&dt=0.2&frames=600")
        wait_for_summary(browser, 600, timeout=6 * TIMEOUT)

        # Quitting ends on the page's own farewell, not a black canvas.
        load_and_start(browser, server.url + "index.html?dt=0.05&script=quit.json")
        browser.wait_for("document.getElementById('cover').className === 'thanks' && "
                         "!document.getElementById('cover').hidden", "the farewell after quitting")
        farewell = browser.evaluate("document.getElementById('cover').innerText") or ""
        if "Thanks for playing" not in farewell or "Play again" not in farewell:
            failures.append(f"the page after quitting says: {farewell!r}")
        for page in ("privacy.html", "terms.html"):
            with urllib.request.urlopen(server.url + page) as response:
                if response.status != 200 or b"<html" not in response.read().lower():
                    failures.append(f"{page} is not served beside the game's page")
    except RuntimeError as e:
        failures.append(str(e))
    finally:
        browser.close()
        server.close()
        shutil.rmtree(work, ignore_errors=True)

    webgl = [c for c in browser.complaints if re.search(r"webgl|gl_|\bgl[A-Z]", c, re.IGNORECASE)]
    if webgl:
        failures.append(f"the browser reported {len(webgl)} WebGL warnings or errors, the first: {webgl[0]}")
    for failure in failures:
        print(f"page_test: {failure}", file=sys.stderr)
    if not failures:
        print("page_test: the page starts on a tap, draws the game, follows a swipe, pauses when hidden,"
              " keeps its coins across a reload, draws two minutes without a WebGL complaint and says"
              " goodbye on quitting")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
