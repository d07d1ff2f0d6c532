# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""The web page in headless Chromium, driven over the DevTools protocol as a person would use
it: a local server for the page's folder, and a window of the browser that every case of the
stage shares."""
import base64
import contextlib
import functools
import http.server
import json
import os
import re
import shutil
import subprocess
import tempfile
import threading
import time
import urllib.request

from websockets.sync.client import connect

from harness.checks import Failure


class ProtocolError(Failure):
    """The browser could not do what it was asked."""


class Server:
    """Serves a folder on 127.0.0.1 as any static web server does; `refuse` names files it
    answers with 404 instead, `unsized` files it sends without their length, as a server that
    compresses on the fly does, `cut` files whose connection it drops half-way, `stall` files
    it stops sending half-way, until it is closed, and `headers` are sent with every answer.
    With `brotli`, a file with a NAME.br beside it is sent as that, brotli-encoded, to a
    browser that takes it, as a server set up as docs/web.md says does."""

    def __init__(self, folder, brotli=False):
        self.refuse, self.unsized, self.headers = set(), set(), {}
        self.cut, self.stall = set(), set()
        self.closing = threading.Event()
        server = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                              ".wasm": "application/wasm", ".js": "text/javascript"}

            def do_GET(self):
                name = os.path.basename(self.path)
                if name in server.refuse:
                    self.send_error(404)
                elif name in server.unsized:
                    with open(self.translate_path(self.path), "rb") as f:
                        self.send_response(200)
                        self.send_header("Content-Type", self.guess_type(self.path))
                        self.send_header("Connection", "close")
                        self.end_headers()
                        shutil.copyfileobj(f, self.wfile)
                    self.close_connection = True
                elif (brotli and "br" in self.headers.get("Accept-Encoding", "")
                      and os.path.isfile(self.translate_path(self.path) + ".br")):
                    with open(self.translate_path(self.path) + ".br", "rb") as f:
                        data = f.read()
                    self.send_response(200)
                    self.send_header("Content-Type", self.guess_type(self.path))
                    self.send_header("Content-Encoding", "br")
                    self.send_header("Content-Length", str(len(data)))
                    self.end_headers()
                    self.wfile.write(data)
                elif name in server.cut | server.stall:
                    with open(self.translate_path(self.path), "rb") as f:
                        data = f.read()
                    self.send_response(200)
                    self.send_header("Content-Type", self.guess_type(self.path))
                    self.send_header("Content-Length", str(len(data)))
                    self.end_headers()
                    self.wfile.write(data[:len(data) // 2])
                    self.wfile.flush()
                    if name in server.stall:
                        server.closing.wait(120)
                    self.close_connection = True
                else:
                    super().do_GET()

            def end_headers(self):
                # Asked again at every load, so that what a case refuses is refused: a browser
                # may otherwise reuse a file unasked for a tenth of its age, which on a loaded
                # machine outlasts the case's first load.
                headers = {"Cache-Control": "no-cache", **server.headers}
                for header, value in headers.items():
                    self.send_header(header, value)
                super().end_headers()

            def log_message(self, *_):
                pass

        self.httpd = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), functools.partial(Handler, directory=folder))
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/"

    def close(self):
        self.closing.set()
        self.httpd.shutdown()
        self.httpd.server_close()


class Connection:
    """One WebSocket to a browser, spoken to in the JSON that the DevTools protocol and
    WebDriver BiDi share: a command at a time, its answer picked out by its number; what else
    arrives is kept in `events`."""

    def __init__(self, address):
        self.socket = connect(address, max_size=None)
        self.next_id = 0
        self.events = []

    def send(self, method, **params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv(timeout=60))
            if message.get("id") == self.next_id:
                if "error" in message:
                    # The DevTools protocol's error is an object; BiDi's a code, beside a message.
                    error = message["error"]
                    said = (error.get("message", error) if isinstance(error, dict)
                            else message.get("message") or error)
                    raise ProtocolError(f"{method}: {said}")
                return message.get("result", {})
            self.events.append(message)

    def close(self):
        self.socket.close()


def listening(process, pattern, name):
    """What the first line of a browser's error output that matches `pattern` says where its
    server listens (the pattern's group), read as the browser starts; the rest is drained."""
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        line = process.stderr.readline()
        if not line:
            break
        found = re.search(pattern, line)
        if found:
            threading.Thread(target=process.stderr.read, daemon=True).start()
            return found.group(1)
    process.kill()
    raise Failure(f"{name} did not start its server for the tests")


def launch_chromium(profile):
    """Headless Chromium with the profile folder `profile`: its process, and where a case
    finds it."""
    # As root, Chromium runs only without its sandbox.
    sandbox = ["--no-sandbox"] if os.geteuid() == 0 else []
    process = subprocess.Popen(
        ["chromium", "--headless", "--remote-debugging-port=0", "--no-first-run",
         "--no-default-browser-check", "--disable-gpu", "--force-color-profile=srgb",
         "--hide-scrollbars", f"--user-data-dir={profile}",
         # Every case's window runs its timers as a window in front does.
         "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
         "--disable-backgrounding-occluded-windows", *sandbox, "about:blank"],
        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    port = listening(process, r"DevTools listening on ws://[^:]+:(\d+)/", "Chromium")
    return process, {"engine": "chromium", "port": int(port)}


@contextlib.contextmanager
def own_chromium():
    """A window in a headless Chromium started for it alone and ended with the block, for what
    runs outside the tests' shared browser: the README's picture, the web bench."""
    profile = tempfile.mkdtemp(prefix="semafor-chromium.")
    process, endpoint = launch_chromium(profile)
    try:
        yield Chromium(endpoint)
    finally:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
        shutil.rmtree(profile, ignore_errors=True)


class BrowserWindow:
    """What every engine's window does alike, on top of its own evaluate() and
    capture(x, y, width, height), which gives a PNG's bytes in base64."""

    def wait_for(self, expression, what, timeout=120):
        """Waits until a JavaScript expression is true on the page; gives its value."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                value = self.evaluate(expression)
            except ProtocolError:
                # The page was between two documents, as while it loads again.
                value = None
            if value:
                return value
            time.sleep(0.05)
        raise Failure(f"{what} did not happen within {timeout} s")

    def screenshot(self, path, clip):
        """A PNG of the page's area `clip` (x, y, width, height in CSS pixels) at the page's
        device scale."""
        with open(path, "wb") as f:
            f.write(base64.b64decode(self.capture(*clip)))


class Chromium(BrowserWindow):
    """A window of its own, with a profile of its own, in the headless Chromium that
    `endpoint` names, spoken to over the DevTools protocol."""

    engine = "chromium"

    # X11's key names, as the other drivers press them: key, code, key code, text typed.
    KEYS = {"Tab": ("Tab", "Tab", 9, None), "space": (" ", "Space", 32, " "),
            "Return": ("Enter", "Enter", 13, "\r"), "KP_Enter": ("Enter", "NumpadEnter", 13, "\r")}
    # The modifiers a key may be held with, and their bits in the protocol.
    MODIFIERS = {"shift": 8}

    def __init__(self, endpoint):
        port = endpoint["port"]
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/version") as answer:
            self.browser = Connection(json.load(answer)["webSocketDebuggerUrl"])
        self.profile = self.browser.send("Target.createBrowserContext")["browserContextId"]
        target = self.browser.send("Target.createTarget", url="about:blank", newWindow=True,
                                   browserContextId=self.profile)["targetId"]
        self.page = Connection(f"ws://127.0.0.1:{port}/devtools/page/{target}")
        self.send = self.page.send
        self.send("Page.enable")

    def evaluate(self, expression):
        """The value of a JavaScript expression on the page, awaited where it is a promise."""
        result = self.send("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=True)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            raise Failure("on the page: " + details.get("exception", {}).get(
                "description", details.get("text", "")))
        return result["result"].get("value")

    def navigate(self, url):
        self.send("Page.navigate", url=url)

    def on_new_document(self, source):
        """Runs a script in every document the window loads from now on, before the page's
        own."""
        self.send("Page.addScriptToEvaluateOnNewDocument", source=source)

    def set_viewport(self, width, height, scale, mobile=False):
        """The page's viewport in CSS pixels and its device pixel ratio; a phone's, with
        touch, where `mobile`."""
        self.send("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=scale, mobile=mobile)
        if mobile:
            self.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)

    def prefer_dark(self):
        """A dark theme, in which Chromium also darkens pages of its own accord, as its
        "Auto Dark Mode for Web Contents" does."""
        self.send("Emulation.setEmulatedMedia",
                  features=[{"name": "prefers-color-scheme", "value": "dark"}])
        self.send("Emulation.setAutoDarkModeOverride", enabled=True)

    def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.send("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                      clickCount=1)

    def tap(self, x, y):
        self.send("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        self.send("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def key(self, name, held=()):
        """Presses a key by its X11 name, with the modifiers `held`."""
        key, code, number, text = self.KEYS[name]
        down = {"key": key, "code": code, "windowsVirtualKeyCode": number,
                "modifiers": sum(self.MODIFIERS[modifier] for modifier in held)}
        self.send("Input.dispatchKeyEvent", type="keyDown" if text else "rawKeyDown", **down,
                  **({"text": text} if text else {}))
        self.send("Input.dispatchKeyEvent", type="keyUp", **down)

    def print_page(self, width, height):
        """The page printed on paper `width` x `height` cm, as a PDF's bytes in base64."""
        return self.send("Page.printToPDF", paperWidth=width / 2.54, paperHeight=height / 2.54,
                         printBackground=True)["data"]

    def listen_to_console(self):
        """Keeps what the page writes to its console, and what it leaves uncaught, from now
        on."""
        self.send("Runtime.enable")
        self.page.events.clear()

    def console(self):
        """What the page wrote to its console (level and text) and left uncaught ("uncaught"
        and its text), since listen_to_console."""
        self.evaluate("0")
        found = []
        for event in self.page.events:
            params = event.get("params", {})
            if event.get("method") == "Runtime.consoleAPICalled":
                found.append((params["type"], " ".join(str(a.get("value", a.get("description")))
                                                        for a in params.get("args", []))))
            elif event.get("method") == "Runtime.exceptionThrown":
                details = params["exceptionDetails"]
                found.append(("uncaught", details.get("exception", {}).get(
                    "description", details.get("text", ""))))
        return found

    def accessible_nodes(self):
        """The page's accessibility tree, as Chromium gives it to screen readers."""
        self.send("Accessibility.enable")
        return self.send("Accessibility.getFullAXTree")["nodes"]

    def capture(self, x, y, width, height):
        """The viewport as the screen shows it, cut to the box. (A clip of the box would be
        drawn anew for the capture, and at a fractional ratio resampled: at 1.75 the picture's
        last column blends with the window's face, where the page itself shows it sharp.)"""
        whole = self.send("Page.captureScreenshot", format="png",
                          captureBeyondViewport=False)["data"]
        ratio = self.evaluate("devicePixelRatio")
        left, top = round(x * ratio), round(y * ratio)
        box = (f"{round((x + width) * ratio) - left}x{round((y + height) * ratio) - top}"
               f"+{left}+{top}")
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "whole.png")
            with open(path, "wb") as f:
                f.write(base64.b64decode(whole))
            part = subprocess.run(["convert", path, "-crop", box, "+repage", "png:-"],
                                  check=True, capture_output=True).stdout
        return base64.b64encode(part).decode()

    def close(self):
        """Closes the window and forgets its profile; the browser stays for other cases."""
        self.page.close()
        self.browser.send("Target.disposeBrowserContext", browserContextId=self.profile)
        self.browser.close()
