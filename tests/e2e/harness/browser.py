# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""The web page in headless Chromium, driven over the DevTools protocol as a person would use
it: a local server for the page's folder, the browser, and the page's own view of the window
that Qt draws on it."""
import base64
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
    compresses on the fly does, and `headers` are sent with every answer."""

    def __init__(self, folder):
        self.refuse, self.unsized, self.headers = set(), set(), {}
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
                else:
                    super().do_GET()

            def end_headers(self):
                for header, value in server.headers.items():
                    self.send_header(header, value)
                super().end_headers()

            def log_message(self, *_):
                pass

        self.httpd = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), functools.partial(Handler, directory=folder))
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/"

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Browser:
    """Headless Chromium with one page, spoken to over the DevTools protocol."""

    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="semafor-chromium.")
        # As root, Chromium runs only without its sandbox.
        sandbox = ["--no-sandbox"] if os.geteuid() == 0 else []
        self.process = subprocess.Popen(
            ["chromium", "--headless", "--remote-debugging-port=0", "--no-first-run",
             "--no-default-browser-check", "--disable-gpu", "--force-color-profile=srgb",
             "--hide-scrollbars", f"--user-data-dir={self.profile}", *sandbox, "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        port = None
        deadline = time.monotonic() + 30
        while port is None and time.monotonic() < deadline:
            line = self.process.stderr.readline()
            if not line:
                break
            found = re.search(r"DevTools listening on ws://[^:]+:(\d+)/", line)
            port = found and found.group(1)
        if port is None:
            self.close()
            raise Failure("Chromium did not start its DevTools server")
        threading.Thread(target=self.process.stderr.read, daemon=True).start()
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list") as answer:
            page = next(t for t in json.load(answer) if t["type"] == "page")
        self.socket = connect(page["webSocketDebuggerUrl"], max_size=None)
        self.next_id = 0
        self.events = []

    def send(self, method, **params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv(timeout=60))
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise ProtocolError(f"{method}: {message['error'].get('message')}")
                return message.get("result", {})
            self.events.append(message)

    def evaluate(self, expression):
        """The value of a JavaScript expression on the page, awaited where it is a promise."""
        result = self.send("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=True)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            raise Failure("on the page: " + details.get("exception", {}).get(
                "description", details.get("text", "")))
        return result["result"].get("value")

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
        x, y, w, h = clip
        data = self.send("Page.captureScreenshot", format="png", captureBeyondViewport=False,
                         clip={"x": x, "y": y, "width": w, "height": h, "scale": 1})
        with open(path, "wb") as f:
            f.write(base64.b64decode(data["data"]))

    def close(self):
        if getattr(self, "socket", None):
            self.socket.close()
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)
