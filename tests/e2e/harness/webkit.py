# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""WebKit, Safari's engine, as WebKitGTK's MiniBrowser on an X server of its own, driven over
W3C WebDriver by WebKitWebDriver (both Debian's). A window of it has the verbs
harness.browser.Chromium has, but for what WebDriver cannot ask of WebKitGTK, which raise
harness.checks.Skip with the reason."""
import base64
import glob
import json
import os
import socket
import subprocess
import tempfile
import time
import urllib.error
import urllib.request

from harness.browser import BrowserWindow, ProtocolError
from harness.checks import Failure, Skip
from harness.xserver import start_xvfb

# Where Debian puts it, for this machine's architecture.
MINIBROWSER = next(iter(glob.glob("/usr/lib/*/webkit2gtk-4.1/MiniBrowser")), "MiniBrowser")

# WebDriver's codes for the keys the cases press, by their X11 names.
KEYS = {"Tab": "\ue004", "space": " ", "Return": "\ue006", "KP_Enter": "\ue007",
        "shift": "\ue008"}


def request(url, method="GET", body=None, timeout=60):
    """A WebDriver command: its answer's value."""
    data = None if body is None else json.dumps(body).encode()
    ask = urllib.request.Request(url, data=data, method=method,
                                 headers={"Content-Type": "application/json"})
    try:
        with urllib.request.urlopen(ask, timeout=timeout) as answer:
            return json.load(answer).get("value")
    except urllib.error.HTTPError as error:
        try:
            said = json.load(error).get("value", {})
        except ValueError:
            said = {}
        raise ProtocolError(f"{method} {url.rsplit('/', 1)[-1]}: "
                            f"{said.get('error', error.code)}: {said.get('message', '')}") from None


class Ended(Failure):
    """The browser itself is gone: no later command could succeed, and none is waited for."""


class EngineFault(Ended):
    """The browser ended in a way that says nothing of the page: before it was asked for it (a
    loaded machine saw browsers end on their blank page, "session deleted because of page crash
    or hang"), or on a fault of WebKitGTK's own graphics library (WebKitGTK 2.52's Skia now and
    then fails to compile a shader of its own, "integer is too large: 255" in its pixel
    conversion or "Unable to load module sksl_rt_shader", about one case in thirty on two loaded
    cores, with any page that draws on a canvas)."""


# What WebKitGTK writes as its web process aborts on such a fault.
SKIA_FAULTS = ("/skia/src/", "sksl_rt_shader")


def launch_webkit():
    """The X server the cases' browsers show on: its process, and where a case finds it. Each
    case starts a WebKitWebDriver of its own there, as one takes a single session at a time."""
    xvfb, display = start_xvfb()
    return xvfb, {"engine": "webkit", "display": display}


class WebKit(BrowserWindow):
    """A MiniBrowser of its own, with a profile of its own (a browser under automation keeps
    nothing it is shown), through a WebKitWebDriver of its own on the X server that `endpoint`
    names."""

    engine = "webkit"

    def __init__(self, endpoint):
        self.endpoint, self.ours_asked = endpoint, False
        self.start()

    def start(self):
        """A WebKitWebDriver of this window's own, and a session of a new MiniBrowser in it."""
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            port = probe.getsockname()[1]
        # WebKitGTK 2.52 on an X server with no GPU paints with Skia through Mesa's software
        # GL, and then about one browser in six ends at once on "Unable to load module
        # sksl_rt_shader" (one in sixteen with painting kept on one thread). Painting on the
        # processor, on the web process's own thread, it was seen in none of 32.
        self.log = tempfile.NamedTemporaryFile(prefix="semafor-webkit.", suffix=".log")
        self.driver = subprocess.Popen(
            ["WebKitWebDriver", f"--port={port}", "--host=127.0.0.1"],
            env={**os.environ, "DISPLAY": self.endpoint["display"],
                 "WEBKIT_SKIA_ENABLE_CPU_RENDERING": "1", "WEBKIT_SKIA_CPU_PAINTING_THREADS": "0"},
            stdout=subprocess.DEVNULL, stderr=self.log)
        url = f"http://127.0.0.1:{port}"
        deadline = time.monotonic() + 30
        while True:
            try:
                if request(url + "/status", timeout=5).get("ready"):
                    break
            except (OSError, ProtocolError):
                pass
            if time.monotonic() > deadline:
                self.driver.kill()
                raise Failure("WebKitWebDriver did not start")
            time.sleep(0.1)
        session = request(url + "/session", "POST", {"capabilities": {"alwaysMatch": {
            "webkitgtk:browserOptions": {"binary": MINIBROWSER, "args": ["--automation"]}}}})
        self.session = f"{url}/session/{session['sessionId']}"

    def command(self, path, body=None, method=None):
        try:
            return request(f"{self.session}/{path}".rstrip("/"),
                           method or ("GET" if body is None else "POST"), body)
        except ProtocolError as error:
            if "invalid session id" in str(error):
                when = "after" if self.ours_asked else "before"
                with open(self.log.name, encoding="utf-8", errors="replace") as f:
                    fault = next((line.strip() for line in f
                                  if any(sign in line for sign in SKIA_FAULTS)), None)
                if fault or not self.ours_asked:
                    raise EngineFault(f"WebKit's browser ended, {when} it was asked for our "
                                      f"page: {fault or error}") from None
                raise Ended(f"WebKit's browser ended, {when} it was asked for our page: "
                            f"{error}") from None
            raise

    def evaluate(self, expression):
        """The value of a JavaScript expression on the page, awaited where it is a promise; a
        script of statements is run, and gives nothing."""
        for body in (f"return ({expression}\n);", expression):
            try:
                return self.command("execute/sync", {"script": body, "args": []})
            except ProtocolError as error:
                syntax = any(word in str(error) for word in ("SyntaxError", "Unexpected token"))
                if not syntax or body == expression:
                    if "javascript error" in str(error):
                        raise Failure(f"on the page: {error}") from None
                    raise
        return None

    def navigate(self, url):
        self.ours_asked = True
        self.command("url", {"url": url})

    def on_new_document(self, source):
        raise Skip("WebDriver runs no script before the page's own in WebKit")

    def set_viewport(self, width, height, scale, mobile=False):
        """The page's viewport in CSS pixels: the browser's window is sized so that its page
        area is that. WebDriver sets no device pixel ratio or phone in WebKitGTK."""
        if scale != 1 or mobile:
            raise Skip("WebKitGTK's WebDriver sets no device pixel ratio and emulates no phone")
        for _ in range(3):
            inner = self.evaluate("[window.innerWidth, window.innerHeight]")
            if inner == [width, height]:
                return
            rect = self.command("window/rect")
            self.command("window/rect", {"width": rect["width"] + width - inner[0],
                                         "height": rect["height"] + height - inner[1]})
        inner = self.evaluate("[window.innerWidth, window.innerHeight]")
        if inner != [width, height]:
            raise Failure(f"WebKit's page area is {inner}, not {width} x {height}")

    def prefer_dark(self):
        raise Skip("WebKitGTK's WebDriver emulates no colour scheme")

    def click(self, x, y):
        self.command("actions", {"actions": [{
            "type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
            "actions": [{"type": "pointerMove", "x": round(x), "y": round(y), "origin": "viewport"},
                        {"type": "pointerDown", "button": 0},
                        {"type": "pointerUp", "button": 0}]}]})

    def tap(self, x, y):
        raise Skip("WebKitGTK's WebDriver has no touch")

    def key(self, name, held=()):
        """Presses a key by its X11 name, with the modifiers `held`."""
        codes = [KEYS[h] for h in held] + [KEYS[name]]
        actions = ([{"type": "keyDown", "value": c} for c in codes]
                   + [{"type": "keyUp", "value": c} for c in reversed(codes)])
        self.command("actions", {"actions": [{"type": "key", "id": "keyboard",
                                              "actions": actions}]})

    def capture(self, x, y, width, height):
        """The page's viewport as WebDriver gives it, cut to the box."""
        with tempfile.TemporaryDirectory() as folder:
            whole, part = os.path.join(folder, "whole.png"), os.path.join(folder, "part.png")
            with open(whole, "wb") as f:
                f.write(base64.b64decode(self.command("screenshot")))
            subprocess.run(["convert", whole, "-crop",
                            f"{round(width)}x{round(height)}+{round(x)}+{round(y)}", "+repage",
                            part], check=True)
            with open(part, "rb") as f:
                return base64.b64encode(f.read()).decode()

    def close(self):
        """Ends the browser of this window and its driver; the X server stays for other
        cases."""
        try:
            self.command("", method="DELETE")
        except Ended:
            pass  # gone already, as closing would have it
        finally:
            self.end_driver()

    def end_driver(self):
        self.driver.terminate()
        try:
            self.driver.wait(10)
        except subprocess.TimeoutExpired:
            self.driver.kill()
        self.log.close()
