# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""Firefox, headless, driven over WebDriver BiDi, which Debian's firefox-esr speaks itself: no
driver to install. A window of it has the verbs harness.browser.Chromium has."""
import json
import os
import subprocess
import threading

from websockets.exceptions import ConnectionClosed
from websockets.sync.client import connect
from websockets.sync.server import serve

from harness.browser import BrowserWindow, Connection, listening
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
    address = listening(process, r"WebDriver BiDi listening on (ws://\S+)", "Firefox")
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


class Firefox(BrowserWindow):
    """A window of its own, with a profile of its own (a user context), in the headless Firefox
    that `endpoint` names, spoken to over WebDriver BiDi."""

    engine = "firefox"

    def __init__(self, endpoint):
        self.connection = Connection(endpoint["proxy"])
        self.send = self.connection.send
        self.profile = self.send("browser.createUserContext")["userContext"]
        self.context = self.send("browsingContext.create", type="window",
                                 userContext=self.profile)["context"]

    def evaluate(self, expression):
        """The value of a JavaScript expression on the page, awaited where it is a promise."""
        result = self.send("script.evaluate", expression=expression,
                           target={"context": self.context}, awaitPromise=True,
                           resultOwnership="none")
        if result.get("type") == "exception":
            raise Failure("on the page: " + result["exceptionDetails"].get("text", ""))
        return value(result["result"])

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

    def print_page(self, width, height):
        """The page printed on paper `width` x `height` cm, as a PDF's bytes in base64."""
        return self.send("browsingContext.print", context=self.context, background=True,
                         page={"width": width, "height": height})["data"]

    def capture(self, x, y, width, height):
        return self.send("browsingContext.captureScreenshot", context=self.context,
                         clip={"type": "box", "x": x, "y": y, "width": width,
                               "height": height})["data"]

    def close(self):
        """Closes the window and forgets its profile; the browser stays for other cases."""
        self.send("browsingContext.close", context=self.context)
        self.send("browser.removeUserContext", userContext=self.profile)
        self.connection.close()
