# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""The semafor page in a headless browser: the window as Qt draws it on the page's screen
area, read from the page itself, and used with the mouse, the keyboard and touch."""
import json
import os
import subprocess
import tempfile
import time
import zipfile

from harness.browser import Server
from harness.checks import Failure, check, now_ms
from harness.probes import judge_picture, read_captions
from harness.screen import Closed, Screen
from harness.signal import LAMP_CENTRES, SIZE

# The DOM elements Qt 6.8 makes for its screen and the window, in a shadow root of the page's
# screen area.
_SHADOW = "document.querySelector('#qt-shadow-container')?.shadowRoot"
SCREEN = f"{_SHADOW}?.querySelector('.qt-screen')"
WINDOW = f"{_SHADOW}?.querySelector('.qt-window')"
CANVAS = f"{WINDOW}?.querySelector('canvas.qt-window-content')"
TITLE_BAR = f"{WINDOW}?.querySelector('.title-bar .window-name')"
CLOSE_BUTTON = f"{WINDOW}?.querySelector('.title-bar .action-button:last-child')"
STATUS = "document.getElementById('semafor-status')"

# Every few milliseconds, the colours of the three lamps' centres on the window's canvas, kept
# with the page's time whenever they change. The canvas holds the window's client area in
# device pixels.
RECORDER = """(() => {
    const canvas = %s;
    const context = canvas.getContext('2d');
    const scale = canvas.width / canvas.getBoundingClientRect().width;
    const centres = %r;
    const hex = v => v.toString(16).padStart(2, '0');
    const colours = () => centres.map(([x, y]) => {
        const [r, g, b] =
            context.getImageData(Math.floor(x * scale), Math.floor(y * scale), 1, 1).data;
        return hex(r) + hex(g) + hex(b);
    });
    window.semaforReadings = [[performance.now(), colours()]];
    window.semaforRecorder = setInterval(() => {
        const now = colours(), last = window.semaforReadings.at(-1)[1];
        if (now.join() !== last.join())
            window.semaforReadings.push([performance.now(), now]);
    }, 5);
})()"""


def unpack(package):
    """The page's folder, unpacked from its zip into a temporary folder."""
    folder = tempfile.mkdtemp(prefix="semafor-web.")
    with zipfile.ZipFile(package) as z:
        z.extractall(folder)
    (top,) = os.listdir(folder)
    return os.path.join(folder, top)


class Page(Screen):
    """The page's folder served on this machine, shown in a window of `browser` (a
    harness.browser.Chromium or a harness.bidi.Firefox) whose viewport is `viewport` CSS pixels
    at device scale `scale`, as a phone's with touch where `mobile`, without WebAssembly where
    not `webassembly`, under the Content-Security-Policy `policy`, and in a dark theme where
    `dark`."""

    def __init__(self, folder, tools, browser, viewport=(1280, 800), scale=1, mobile=False,
                 webassembly=True, policy=None, dark=False):
        self.folder, self.tools, self.browser = folder, tools, browser
        self.scale, self.viewport = scale, viewport
        self.work = tempfile.mkdtemp(prefix="semafor-page.")
        self.server = Server(folder)
        if policy:
            self.server.headers["Content-Security-Policy"] = policy
        browser.set_viewport(*viewport, scale, mobile)
        if dark:
            browser.prefer_dark()
        if not webassembly:
            # As a browser that has none: no browser has a switch that takes it away.
            browser.on_new_document("delete globalThis.WebAssembly")

    def show(self):
        """Navigates to the page and waits until the window shows its picture, and the page
        no longer says it is loading."""
        self.browser.navigate(self.server.url)
        self.wait_for_window()
        check(self.browser.evaluate("document.getElementById('loading').hidden"),
              "the page still says it is loading")

    def wait_for_window(self):
        """Waits until the window's canvas shows the signal (its red lamp is drawn)."""
        x, y = LAMP_CENTRES[0]
        self.browser.wait_for(f"""(() => {{
            const canvas = {CANVAS};
            if (!canvas || canvas.width === 0) return false;
            const scale = canvas.width / canvas.getBoundingClientRect().width;
            const [r, g, b] = canvas.getContext('2d').getImageData(
                Math.floor({x} * scale), Math.floor({y} * scale), 1, 1).data;
            return r + g + b > 0;
        }})()""", "the window's picture")

    def rect(self, element):
        """An element's box on the page, in CSS pixels: x, y, width, height."""
        box = self.browser.evaluate(f"(() => {{ const r = {element}.getBoundingClientRect();"
                                    f" return [r.x, r.y, r.width, r.height]; }})()")
        return tuple(box)

    def client(self):
        return self.rect(CANVAS)

    def frame(self):
        return self.rect(WINDOW)

    def title(self):
        return self.browser.evaluate(f"{TITLE_BAR}.textContent.trim()")

    def place(self):
        """The frame's place on the page's screen area, and the client area's size."""
        screen, frame, client = self.rect(SCREEN), self.frame(), self.client()
        return ((round(frame[0] - screen[0]), round(frame[1] - screen[1])),
                (round(client[2]), round(client[3])))

    def click_at(self, box):
        """A click at the middle of a box on the page (x, y, width, height in CSS pixels)."""
        x, y, w, h = box
        self.browser.click(x + w / 2, y + h / 2)

    def click_close(self):
        self.click_at(self.rect(CLOSE_BUTTON))

    def accessible_nodes(self):
        return self.browser.accessible_nodes()

    def accessible_buttons(self):
        """The names of the buttons in the page's accessibility tree."""
        return [node.get("name", {}).get("value") for node in self.accessible_nodes()
                if node.get("role", {}).get("value") == "button" and not node.get("ignored")]

    def accessible_status(self):
        """What the status node of the accessibility tree says."""
        nodes = {node["nodeId"]: node for node in self.accessible_nodes()}
        status = [node for node in nodes.values()
                  if node.get("role", {}).get("value") == "status"]
        check(len(status) == 1, f"{len(status)} status nodes")
        texts = []

        def text(node):
            for child in node.get("childIds", []):
                if nodes[child].get("role", {}).get("value") in ("StaticText", "InlineTextBox"):
                    texts.append(nodes[child].get("name", {}).get("value"))
                else:
                    text(nodes[child])
        text(status[0])
        return " ".join(t for t in texts if t)

    def listen_to_status(self):
        """Keeps each text the page's status region is given, in order."""
        self.browser.evaluate(f"""(() => {{
            window.semaforTold = [];
            new MutationObserver(() => window.semaforTold.push({STATUS}.textContent))
                .observe({STATUS}, {{childList: true, subtree: true, characterData: true}});
        }})()""")

    def wait_for_told(self, text):
        """What the status region was given, once it was last given `text`."""
        return self.browser.wait_for(
            f"window.semaforTold.at(-1) === {json.dumps(text)} && window.semaforTold",
            f"the status region saying {text!r}", timeout=30)

    def snap(self, name):
        """A PPM of the window's client area at the page's device scale."""
        png, ppm = (os.path.join(self.work, f"{name}.{kind}") for kind in ("png", "ppm"))
        self.browser.screenshot(png, self.client())
        subprocess.run(["convert", png, ppm], check=True)
        return ppm

    def verdict(self, snapshot):
        def run_probe(*arguments):
            done = subprocess.run([self.tools.picture, *arguments], capture_output=True,
                                  text=True)
            return done.returncode, done.stdout + done.stderr
        return judge_picture(run_probe, snapshot, self.scale)

    def captions(self):
        """The captions probe run on this machine: the page's font is Liberation Sans, as the
        probe's."""
        folder = tempfile.mkdtemp(dir=self.work)
        listing = subprocess.run([self.tools.captions, folder], check=True, capture_output=True,
                                 text=True,
                                 env={**os.environ, "QT_QPA_PLATFORM": "offscreen"}).stdout
        return read_captions(folder, listing)

    def page_time(self):
        """The page's clock, which the watch's readings are timed by, in ms."""
        return self.browser.evaluate("performance.now()")

    def click(self, button):
        """A click on a button of the window; gives its time on the page's clock."""
        x, y, *_ = self.client()
        clicked = self.page_time()
        self.click_at((x + button[0], y + button[1], button[2], button[3]))
        return clicked

    def tap(self, button):
        """A tap on a button of the window; gives its time on the page's clock."""
        x, y, *_ = self.client()
        x, y = x + button[0] + button[2] / 2, y + button[1] + button[3] / 2
        tapped = self.page_time()
        self.browser.tap(x, y)
        return tapped

    def focus(self):
        """The window has the keyboard from the start, as on a desktop."""

    def zoom(self, factor):
        """Zooms the page as a user does: the device pixel ratio grows by `factor` and the
        viewport shrinks by it, in CSS pixels. Waits until the window is drawn at the new
        ratio."""
        width, height = self.viewport
        self.scale *= factor
        self.browser.set_viewport(round(width / factor), round(height / factor), self.scale)
        drawn_again = f"{CANVAS}.width === {round(SIZE[0] * self.scale)}"
        try:
            self.browser.wait_for(drawn_again, f"the window drawn again at {self.scale}", 20)
        except Failure as failure:
            sizes = self.browser.evaluate(f"[{CANVAS}.width, devicePixelRatio]")
            raise Failure(f"{failure}: the canvas is {sizes[0]} pixels wide at a ratio of "
                          f"{sizes[1]}") from None
        self.wait_for_window()

    def focused_accessible(self):
        """The role and name of the node that has the focus in the page's accessibility
        tree, below the page itself."""
        for node in self.accessible_nodes():
            if node.get("role", {}).get("value") == "RootWebArea":
                continue
            if any(p["name"] == "focused" and p["value"]["value"]
                   for p in node.get("properties", [])):
                return node["role"]["value"], node.get("name", {}).get("value")
        return None

    def audit(self, axe):
        """The violations axe-core (its script at `axe`) finds on the page, as rule: what."""
        with open(axe, encoding="utf-8") as f:
            self.browser.evaluate(f.read())
        found = self.browser.evaluate(
            "axe.run(document).then(r => r.violations.map(v => v.id + ': ' + "
            "v.nodes.map(n => n.target.join(' > ')).join(', ')))")
        return found

    def keys(self, *names):
        """Presses keys by their X11 names, a modifier held as in "shift+Tab"."""
        for name in names:
            *held, name = name.split("+")
            self.browser.key(name, held)

    def changes(self, count):
        """A watch on the lamps, started now, whose readings() wait for `count` changes."""
        return Recording(self.browser, count)

    def watch(self, ms):
        """A watch on the lamps, started now, whose readings() are those of the next `ms`."""
        return Recording(self.browser, None, ms)

    def close(self):
        """Closes the browser's window, and with it the page, and ends the server: a page has
        no exit status."""
        at = now_ms()
        self.browser.close()
        self.server.close()
        return Closed(None, (now_ms() - at) / 1000.0)


class Recording:
    """The lamps' colours as the page reads them, from when it was made: (time, [colours]) for
    the first reading and each change after it."""

    def __init__(self, browser, count, ms=None):
        self.browser, self.count, self.ms = browser, count, ms
        browser.evaluate(RECORDER % (CANVAS, [list(c) for c in LAMP_CENTRES]))

    def readings(self):
        if self.ms is not None:
            time.sleep(self.ms / 1000)
        else:
            self.browser.wait_for(f"window.semaforReadings.length > {self.count}",
                                  f"{self.count} changes of the lamps", timeout=60)
        return [(at, colours) for at, colours in self.browser.evaluate(
            "clearInterval(window.semaforRecorder), window.semaforReadings")]
