# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""The built program in an Xvfb of its own, used as a person would: xdotool for the mouse and
keyboard, xprobe (libX11) to read the screen and to close the window the way a window
manager's close button does."""
import os
import shutil
import subprocess
import tempfile

from harness.checks import Failure, now_ms
from harness.probes import judge_picture, read_captions
from harness.screen import Closed, Screen
from harness.signal import IDLE_COLOURS, LAMP_CENTRES, TITLE
from harness.watch import CHANGES_TIMEOUT_MS, Watch
from harness.xserver import start_xvfb


class Session(Screen):
    """An Xvfb on a display number it picks itself, and the program on it, at a scale of 1 or,
    as on a high-density screen, more (QT_SCALE_FACTOR). `tools` names the program and the
    probes: program, probe (xprobe), and where a case asks them, captions and picture."""

    def __init__(self, tools, scale=1, depth=24, screen=None):
        self.tools, self.program, self.probe = tools, tools.program, tools.probe
        self.scale, self.depth = scale, depth
        self.screen = screen or ("1280x1024" if scale == 1 else "2560x1600")
        self.xvfb = self.app = None
        self.runtime = tempfile.mkdtemp(prefix="semafor-e2e-")
        # Where the lamps' centres are on the screen's own pixels.
        self.lamp_points = [f"{int(x * scale)},{int(y * scale)}" for x, y in LAMP_CENTRES]

    def __enter__(self):
        self.xvfb, display = start_xvfb(screen=f"{self.screen}x{self.depth}")
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY")}
        self.env.update(DISPLAY=display, XDG_RUNTIME_DIR=self.runtime)
        if self.scale != 1:
            self.env["QT_SCALE_FACTOR"] = str(self.scale)
        return self

    def __exit__(self, *exc):
        for process in (self.app, self.xvfb):
            if process and process.poll() is None:
                process.kill()
                process.wait()
        shutil.rmtree(self.runtime, ignore_errors=True)

    def run(self, *args, **kwargs):
        return subprocess.run(args, env=self.env, check=True, capture_output=True,
                              text=True, timeout=30, **kwargs).stdout

    def launch(self):
        """Starts the program and finds its window, without waiting for it to be painted."""
        self.app = subprocess.Popen([self.program], env=self.env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        self.window = self.run(self.probe, "find", TITLE, "10000").strip()
        self.origin = tuple(int(v) for v in self.geometry()[:2])
        return self.window

    def show(self):
        """Starts the program and waits for the idle signal itself: viewable is not yet
        painted."""
        self.launch()
        self.run(self.probe, "wait-frame", TITLE, "10000",
                 *(f"{point}={colour}" for point, colour in zip(self.lamp_points, IDLE_COLOURS)))
        return self.window

    def geometry(self):
        return self.run(self.probe, "geometry", self.window).split()

    def title(self):
        return self.run("xdotool", "getwindowname", self.window).rstrip("\n")

    def place(self):
        """With no window manager, the frame is the window itself; in logical pixels."""
        x, y, width, height = (round(int(v) / self.scale) for v in self.geometry())
        return (x, y), (width, height)

    def lamps(self):
        return self.run(self.probe, "pixels", self.window, *self.lamp_points).split()

    def watch(self, duration_ms):
        """Starts reading the lamps for a while; returns once the probe has read them."""
        return Watch([self.probe, "watch", self.window, str(duration_ms), *self.lamp_points],
                     self.env)

    def changes(self, count):
        """Starts reading the lamps until they have changed `count` times; returns once the
        probe has read them."""
        return Watch([self.probe, "changes", self.window, str(count), str(CHANGES_TIMEOUT_MS),
                      *self.lamp_points], self.env)

    def click(self, button, times=1):
        """Clicks the button's centre, `times` times 60 ms apart; returns when it began."""
        x, y, width, height = button
        at = now_ms()
        self.run("xdotool", "mousemove", str(self.origin[0] + int((x + width // 2) * self.scale)),
                 str(self.origin[1] + int((y + height // 2) * self.scale)),
                 "click", "--repeat", str(times), "--delay", "60", "1")
        return at

    def focus(self):
        self.run("xdotool", "windowfocus", "--sync", self.window)

    def keys(self, *names):
        self.focus()
        at = now_ms()
        self.run("xdotool", "key", *names)
        return at

    def snap(self, name):
        """A snapshot of the client area, as a PPM in the session's folder."""
        path = os.path.join(self.runtime, name + ".ppm")
        self.run(self.probe, "snap", self.window, path)
        return path

    def verdict(self, snapshot):
        """The picture probe's verdict on the snapshot's image: the lit lamp and, at a whole
        scale above 1, its mixed blocks."""
        def run_probe(*arguments):
            result = subprocess.run([self.tools.picture, *arguments], env=self.env,
                                    capture_output=True, text=True, timeout=60)
            return result.returncode, result.stdout + result.stderr
        return judge_picture(run_probe, snapshot, self.scale)

    def captions(self):
        """The captions probe run as the program runs."""
        folder = tempfile.mkdtemp(dir=self.runtime)
        return read_captions(folder, self.run(self.tools.captions, folder))

    def close(self):
        at = now_ms()
        self.run(self.probe, "close", self.window)
        try:
            status = self.app.wait(timeout=10)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end after being closed")
        return Closed(status, (now_ms() - at) / 1000.0)
