# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""Firefox, headless, driven over WebDriver BiDi, which Debian's firefox-esr speaks itself: no
driver to install. A window of it has the verbs harness.browser.Chromium has."""
import base64
import json
import os
import re
import subprocess
import threading
import time

from websockets.exceptions import ConnectionClosed
from websockets.sync.client import connect
from websockets.sync.server import serve

from harness.checks import Failure, Skip

# WebDriver's codes for the keys the cases press, by their X11 names.
KEYS = {"Tab": "\ue004", "space": " ", "Return": "\ue006", "KP_Enter": "\ue007",
        "shift": "\ue008"}

# A profile that starts at once, with nothing to ask and nothing to send home.
PREFERENCES = {
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "browser.aboutwelcome.enabled": False,
    "app.update.disabledForTesting": True,
    "ui.prefersReducedMotion": 1,
}


class ProtocolError(Failure):
    """The browser could not do what it was asked."""


def value(remote):
    """A BiDi remote value as a Python one."""
    kind = remote.get("type")
    if kind in ("undefined", "null"):
        return None
    if kind in ("string", "boolean"):
        return remote["value"]
    if kind == "number":
        number = remote["value"]
        return None if isinstance(number, str) else number
    if kind in ("array", "set"):
        return [value(item) for item in remote.get("value", [])]
    if kind == "object":
        return {key if isinstance(key, str) else value(key): value(item)
                for key, item in remote.get("value", [])}
    return remote.get("value")


def launch_firefox(profile):
    """Headless Firefox with the profile folder `profile`: its process, and the address of its
    WebDriver BiDi server."""
    with open(os.path.join(profile, "user.js"), "w", encoding="utf-8") as f:
        for name, setting in PREFERENCES.items():
            f.write(f"user_pref({json.dumps(name)}, {json.dumps(setting)});\n")
    process = subprocess.Popen(
        ["firefox-esr", "--headless", "--remote-debugging-port=0", "--no-remote",
         "--profile", profile, "about:blank"],
        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
        env={**os.environ, "MOZ_CRASHREPORTER_DISABLE": "1"})
    address = None
    deadline = time.monotonic() + 60
    while address is None and time.monotonic() < deadline:
        line = process.stderr.readline()
        if not line:
            break
        found = re.search(r"WebDriver BiDi listening on (ws://\S+)", line)
        address = found and found.group(1)
    if address is None:
        process.kill()
        raise Failure("Firefox did not start its WebDriver BiDi server")
    threading.Thread(target=process.stderr.read, daemon=True).start()
    return process, address


class Proxy:
    """Firefox's one BiDi session, shared: each case connects here, and its commands go to the
    session under numbers of their own, their answers back to it alone."""

    def __init__(self, address):
        self.browser = connect(address + "/session", max_size=None)
        self.lock = threading.Lock()
        self.waiting = {}
        self.next_id = 0
        self.browser.send(json.dumps({"id": 0, "method": "session.new",
                                      "params": {"capabilities": {}}}))
        answer = json.loads(self.browser.recv(timeout=60))
        if answer.get("type") == "error":
            raise Failure(f"Firefox refused a session: {answer.get('message')}")
        threading.Thread(target=self.answer, daemon=True).start()
        self.server = serve(self.relay, "127.0.0.1", 0, max_size=None)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = f"ws://127.0.0.1:{self.server.socket.getsockname()[1]}"

    def relay(self, case):
        for text in case:
            message = json.loads(text)
            with self.lock:
                self.next_id += 1
                self.waiting[self.next_id] = (case, message["id"])
                message["id"] = self.next_id
                self.browser.send(json.dumps(message))

    def answer(self):
        for text in self.browser:
            message = json.loads(text)
            with self.lock:
                case, number = self.waiting.pop(message.get("id"), (None, None))
            if case is not None:
                message["id"] = number
                try:
                    case.send(json.dumps(message))
                except ConnectionClosed:
                    pass

    def close(self):
        self.server.shutdown()
        self.browser.close()


class Firefox:
    """A window of its own, with a profile of its own (a user context), in the headless Firefox
    that `endpoint` names, spoken to over WebDriver BiDi."""

    engine = "firefox"

    def __init__(self, endpoint):
        self.socket = connect(endpoint["proxy"], max_size=None)
        self.next_id = 0
        self.profile = self.send("browser.createUserContext")["userContext"]
        self.context = self.send("browsingContext.create", type="window",
                                 userContext=self.profile)["context"]

    def send(self, method, **params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv(timeout=60))
            if message.get("id") == self.next_id:
                if message.get("type") == "error":
                    raise ProtocolError(f"{method}: {message.get('message') or message['error']}")
                return message.get("result", {})

    def evaluate(self, expression):
        """The value of a JavaScript expression on the page, awaited where it is a promise."""
        result = self.send("script.evaluate", expression=expression,
                           target={"context": self.context}, awaitPromise=True,
                           resultOwnership="none")
        if result.get("type") == "exception":
            raise Failure("on the page: " + result["exceptionDetails"].get("text", ""))
        return value(result["result"])

    def wait_for(self, expression, what, timeout=120):
        """Waits until a JavaScript expression is true on the page; gives its value."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                found = self.evaluate(expression)
            except ProtocolError:
                # The page was between two documents, as while it loads again.
                found = None
            if found:
                return found
            time.sleep(0.05)
        raise Failure(f"{what} did not happen within {timeout} s")

    def navigate(self, url):
        self.send("browsingContext.navigate", context=self.context, url=url, wait="none")

    def on_new_document(self, source):
        """Runs a script in every document the window loads from now on, before the page's
        own."""
        self.send("script.addPreloadScript", functionDeclaration=f"() => {{ {source} }}",
                  userContexts=[self.profile])

    def set_viewport(self, width, height, scale, mobile=False):
        """The page's viewport in CSS pixels and its device pixel ratio."""
        if mobile:
            raise Skip("Firefox's WebDriver BiDi emulates no phone")
        self.send("browsingContext.setViewport", context=self.context,
                  viewport={"width": width, "height": height}, devicePixelRatio=scale)

    def prefer_dark(self):
        raise Skip("Firefox's WebDriver BiDi emulates no colour scheme")

    def click(self, x, y):
        self.send("input.performActions", context=self.context, actions=[{
            "type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
            "actions": [{"type": "pointerMove", "x": round(x), "y": round(y)},
                        {"type": "pointerDown", "button": 0},
                        {"type": "pointerUp", "button": 0}]}])

    def key(self, name, held=()):
        """Presses a key by its X11 name, with the modifiers `held`."""
        codes = [KEYS[h] for h in held] + [KEYS[name]]
        actions = ([{"type": "keyDown", "value": c} for c in codes]
                   + [{"type": "keyUp", "value": c} for c in reversed(codes)])
        self.send("input.performActions", context=self.context,
                  actions=[{"type": "key", "id": "keyboard", "actions": actions}])

    def screenshot(self, path, clip):
        """A PNG of the page's area `clip` (x, y, width, height in CSS pixels) at the page's
        device scale."""
        x, y, w, h = clip
        data = self.send("browsingContext.captureScreenshot", context=self.context,
                         clip={"type": "box", "x": x, "y": y, "width": w, "height": h})
        with open(path, "wb") as f:
            f.write(base64.b64decode(data["data"]))

    def close(self):
        """Closes the window and forgets its profile; the browser stays for other cases."""
        self.send("browsingContext.close", context=self.context)
        self.send("browser.removeUserContext", userContext=self.profile)
        self.socket.close()
