#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""Runs the built program in its own Xvfb and uses it as a person would: xdotool for the
mouse and keyboard, xprobe (libX11) to read the screen and to close the window the way a
window manager's close button does.

    e2e.py --program PATH --probe PATH --captions PATH CASE
                                                run one case (see CASES)
    e2e.py --program PATH --probe PATH pictures DIR
                                                write DIR/screenshot.png and DIR/cycle.gif
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

# The signal as the tests expect it, written once for every test, C++ and Python alike.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "signal.json"),
          encoding="utf-8") as description:
    SIGNAL = json.load(description)
WINDOW, PICTURE = SIGNAL["window"], SIGNAL["picture"]
PLACE, SIZE = tuple(WINDOW["place"]), tuple(WINDOW["size"])
IMAGE = tuple(WINDOW["image"][:2])  # the image's place in the window
BUTTON1, BUTTON2 = tuple(WINDOW["start button"]), tuple(WINDOW["stop button"])
# Where the lamps' centres are inside the window's client area, and their colours.
LAMPS = [(IMAGE[0] + x, IMAGE[1] + y) for x, y in (lamp["centre"] for lamp in PICTURE["lamps"])]
IDLE = [lamp["idle"] for lamp in PICTURE["lamps"]]
LIT = [lamp["lit"] for lamp in PICTURE["lamps"]]
NAMES = [lamp["name"] for lamp in PICTURE["lamps"]]
RADIUS = PICTURE["lamp diameter"] / 2
HOUSING = PICTURE["housing"]["box"]  # left, top, width, height on the image
# What the image tells a screen reader it shows: no lamp lit, or each lamp lit.
DESCRIPTION_IDLE = SIGNAL["descriptions"]["idle"]
DESCRIPTIONS = SIGNAL["descriptions"]["lit"]


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def now_ms():
    return time.time() * 1000.0


def start_xvfb(*arguments, screen="1280x1024x24"):
    """An Xvfb on a display number it picks itself; returns the process and its ':N'. It does
    not reset when its last client leaves: a client that comes while it resets (the program,
    just after the accessibility bus launcher has set its property and gone) is turned away."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen,
                             "-nolisten", "tcp", "-noreset", *arguments], pass_fds=[write_end],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        xvfb.kill()
        xvfb.wait()
        raise Failure("Xvfb did not start")
    return xvfb, ":" + number


class Session:
    """An Xvfb of our own, on a display number it picks itself, and the program on it, at a
    scale of 1 or, as on a high-density screen, more (QT_SCALE_FACTOR)."""

    def __init__(self, program, probe, scale=1, depth=24, screen=None, captions=None):
        self.program, self.probe, self.scale, self.depth = program, probe, scale, depth
        # The captions probe, for the cases that check the captions.
        self.captions = captions
        self.screen = screen or ("1280x1024" if scale == 1 else "2560x1600")
        self.xvfb = self.app = None
        self.runtime = tempfile.mkdtemp(prefix="semafor-e2e-")
        # Where the lamps' centres are on the screen's own pixels.
        self.lamp_points = [f"{int(x * scale)},{int(y * scale)}" for x, y in LAMPS]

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

    def start(self):
        self.app = subprocess.Popen([self.program], env=self.env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        self.window = self.run(self.probe, "find", "Form1", "10000").strip()
        # Viewable is not yet painted: wait for the idle signal itself.
        self.run(self.probe, "wait-frame", "Form1", "10000",
                 *(f"{point}={colour}" for point, colour in zip(self.lamp_points, IDLE)))
        self.origin = tuple(int(v) for v in self.geometry()[:2])
        return self.window

    def geometry(self):
        return self.run(self.probe, "geometry", self.window).split()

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

    def keys(self, *names):
        self.run("xdotool", "windowfocus", "--sync", self.window)
        at = now_ms()
        self.run("xdotool", "key", *names)
        return at

    def close(self):
        at = now_ms()
        self.run(self.probe, "close", self.window)
        try:
            status = self.app.wait(timeout=10)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end after being closed")
        return status, (now_ms() - at) / 1000.0


# Only ends a wait on a program that stopped changing; never a bound on how fast it is.
CHANGES_TIMEOUT_MS = 60000


class Watch:
    """A screen probe reading pixels: started, and returned once it has read them the first
    time, so that whatever is done next is seen from before it."""

    def __init__(self, command, env):
        self.probe = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, text=True)
        self.first = self.probe.stdout.readline()
        check(self.first, "the probe could not read the window")

    def readings(self):
        """(time, [colours]) for the first reading and each change after it."""
        out, _ = self.probe.communicate(timeout=CHANGES_TIMEOUT_MS / 1000 + 30)
        check(self.probe.returncode == 0,
              "the window stopped changing" if self.probe.returncode == 4
              else "the probe could not read the window")
        result = []
        for line in (self.first + out).splitlines():
            at, *colours = line.split()
            result.append((float(at), colours))
        return result


def lit_lamp(colours):
    """Index of the one lit lamp, None for the idle signal; fails on anything else."""
    lit = [i for i, c in enumerate(colours) if c == LIT[i]]
    idle = [i for i, c in enumerate(colours) if c == IDLE[i]]
    check(len(lit) + len(idle) == 3, f"lamps show {colours}")
    check(len(lit) <= 1, f"more than one lamp lit: {colours}")
    return lit[0] if lit else None


def phases(seen):
    """The lit lamp of each reading after the first change."""
    return [lit_lamp(colours) for _, colours in seen[1:]]


def check_order(lit, start=None):
    check(all(l is not None for l in lit), f"a reading with no lamp lit: {lit}")
    for previous, current in zip([start] + lit, lit):
        if previous is not None:
            check(current == (previous + 1) % 3,
                  f"{NAMES[current]} came after {NAMES[previous]}")


# --- cases -----------------------------------------------------------------------------

def case_first_frame(s):
    """The window maps at its place and size, showing the idle signal in its first frame."""
    # A point on the housing, beside the lamps, and one on the background, left of it.
    housing = (IMAGE[0] + HOUSING[0] + 10, IMAGE[1] + HOUSING[1] + 10)
    background = (IMAGE[0] + HOUSING[0] // 2, IMAGE[1] + HOUSING[1] + 10)
    probe = subprocess.Popen([s.probe, "first-frame", "Form1", "10000", *s.lamp_points,
                              *(f"{x},{y}" for x, y in (housing, background))],
                             env=s.env, stdout=subprocess.PIPE, text=True)
    s.start()
    first = probe.communicate(timeout=30)[0].split()[1:]
    wanted = IDLE + [PICTURE["housing"]["colour"], PICTURE["background"]]
    check(first == wanted, f"first readable frame: {first}")
    check(s.geometry() == [str(v) for v in PLACE + SIZE], f"geometry {s.geometry()}")
    return f"first frame {first}, geometry {' '.join(s.geometry())}"


def case_window_icon(s):
    """The window carries its icon in every size a desktop asks for, the right way up:
    red at the top, green at the bottom, transparent corners."""
    s.start()
    images = [line.split() for line in s.run(s.probe, "icon", s.window).splitlines()]
    sizes = sorted(int(size.split("x")[0]) for size, *_ in images)
    check(sizes == [16, 32, 48, 64, 128, 256], f"icon sizes {sizes}")
    for size, top, bottom, corner in images:
        red, green = int(top[0:2], 16), int(bottom[2:4], 16)
        check(red > 200 and int(top[2:4], 16) < 80, f"{size}: top is #{top}")
        check(green > 120 and int(bottom[0:2], 16) < 80, f"{size}: bottom is #{bottom}")
        check(corner == "00", f"{size}: the corner is not transparent")
    return f"icon in {len(sizes)} sizes, {' '.join(map(str, sizes))}"


def caption_ink(pixels, width, button, scale=1):
    """The first and last columns of dark ink inside a button, on a snapshot of the window's
    client area at `scale`, or None. A dotted focus rectangle runs from the top to the bottom
    of the button's inside, where no letter reaches; its columns are left out."""
    x, y, w, h = (round(v * scale) for v in button)
    inset = round(5 * scale)

    def dark(column, row):
        at = ((y + row) * width + x + column) * 3
        return sum(pixels[at:at + 3]) < 300

    def focus_edge(column):
        return (any(dark(column, r) for r in (inset, inset + 1))
                and any(dark(column, r) for r in (h - inset - 2, h - inset - 1)))

    columns = [c for c in range(2, w - 2)
               if not focus_edge(c) and any(dark(c, r) for r in range(inset, h - inset))]
    return (min(columns), max(columns)) if columns else None


def read_captions(folder, listing):
    """What the captions probe wrote into `folder` and printed: for each button, the family its
    font asked for, the family drawn, and the caption drawn whole."""
    captions = {}
    for line in listing.splitlines():
        name, asked, drawn = line.split("\t")
        captions[name] = (asked, drawn, os.path.join(folder, name + ".ppm"))
    return captions


def check_caption(snapshot, name, button, captions, scale=1):
    """A button's caption is drawn whole inside it, clear of its frame on both sides: in the
    font it asked for, and as wide as the captions probe draws it with nothing to clip it.
    A caption the button's contents cut keeps clear of the frame all the same; only its width
    tells. Its ink may take a pixel more or less at either end, as its place on the pixel grid
    differs."""
    width, _, pixels = read_ppm(snapshot)
    w = round(button[2] * scale)
    ink = caption_ink(pixels, width, button, scale)
    check(ink is not None, f"{name}: no caption")
    check(ink[0] >= 3 and ink[1] <= w - 4,
          f"{name}: caption spans {ink[0]}..{ink[1]} of {w}, touching the frame")
    asked, drawn, whole_picture = captions[name]
    check(drawn == asked, f"{name}: the caption is drawn in {drawn}, not in {asked}")
    whole_width, whole_height, whole_pixels = read_ppm(whole_picture)
    whole = caption_ink(whole_pixels, whole_width, (0, 0, whole_width, whole_height))
    check(whole is not None, f"{name}: the captions probe drew no caption")
    shown, wanted = ink[1] - ink[0] + 1, whole[1] - whole[0] + 1
    check(abs(shown - wanted) <= 2,
          f"{name}: the caption is {shown} pixels wide, {wanted} when drawn whole: cut")
    return f"{name} ink {ink[0]}..{ink[1]} of {w}, {shown} of {wanted} pixels in {drawn}"


def check_captions(s, snapshot, scale=1):
    """Both captions on a snapshot, against the captions probe run as the program runs."""
    folder = tempfile.mkdtemp(dir=s.runtime)
    captions = read_captions(folder, s.run(s.captions, folder))
    return ", ".join(check_caption(snapshot, name, button, captions, scale)
                     for name, button in (("Button1", BUTTON1), ("Button2", BUTTON2)))


def case_captions(s):
    """Both captions are drawn whole inside their buttons, with a margin on each side."""
    s.start()
    shot = os.path.join(s.runtime, "window.ppm")
    s.run(s.probe, "snap", s.window, shot)
    return check_captions(s, shot)


def check_cycle(s):
    """Start runs red, amber, green, red... one lamp lit, the first change a period after the
    click, not at once. `s` is a session here or under Wine."""
    watcher = s.changes(10)
    clicked = s.click(BUTTON1)
    seen = watcher.readings()
    lit = phases(seen)
    check(lit[0] == 0, f"the first lamp lit is {NAMES[lit[0]]}")
    check_order(lit)
    # A lower bound: a busy machine makes the tick later, never sooner.
    first = seen[1][0] - clicked
    check(first >= 250, f"first change {first:.0f} ms after the click")
    return f"{len(lit)} changes {' '.join(NAMES[l][0] for l in lit)}, first {first:.0f} ms after click"


def case_cycle(s):
    s.start()
    return check_cycle(s)


def check_frozen(s, what):
    """Nothing changes for a while: a tick the program had already taken when it was stopped
    may still show, once; a running signal would change four times. The bound is the
    behaviour itself, and a busy machine only makes a running signal change less."""
    seen = s.watch(1200).readings()
    check(len(seen) <= 2, f"{what} did not stop the signal: {seen}")
    return lit_lamp(seen[-1][1])


def case_frozen(s):
    """Stop freezes the picture; start again continues with the next phase."""
    s.start()
    watcher = s.changes(3)
    s.click(BUTTON1)
    watcher.readings()
    s.click(BUTTON2)
    frozen = check_frozen(s, "Stop")
    watcher = s.changes(1)
    s.click(BUTTON1)
    lit = phases(watcher.readings())
    check_order(lit, frozen)
    return f"frozen on {NAMES[frozen]} for 1.2 s, then {NAMES[lit[0]]}"


def case_double_start(s):
    """Two start clicks 60 ms apart give one tick per period, not two: six changes take at
    least five and a half periods from the first click (a lower bound, which a busy machine
    cannot break), where two timers would bring them in three."""
    s.start()
    watcher = s.changes(6)
    clicked = s.click(BUTTON1, times=2)
    seen = watcher.readings()
    lit = phases(seen)
    check_order(lit)
    first, sixth = seen[1][0] - clicked, seen[6][0] - clicked
    check(first >= 250, f"first change {first:.0f} ms after the first click")
    check(sixth >= 5.5 * 300, f"six changes {sixth:.0f} ms after the first click")
    return f"6 changes in {sixth:.0f} ms, first {first:.0f} ms after the first click"


def keyboard(s, press):
    """`press` on the focused start button starts; Tab, then `press` stops."""
    s.start()
    watcher = s.changes(2)
    s.keys(press)
    lit = phases(watcher.readings())
    check_order(lit)
    s.keys("Tab", press)
    frozen = check_frozen(s, f"Tab, {press}")
    return f"{press}: {len(lit)} changes; Tab, {press}: frozen on {NAMES[frozen]}"


def case_keyboard(s):
    return keyboard(s, "space")


def case_keyboard_return(s):
    return keyboard(s, "Return")


def case_keyboard_enter(s):
    return keyboard(s, "KP_Enter")


def case_keyboard_unfocused(s):
    """With no window manager to activate the window, Space still reaches the start button:
    X sends the keys to the window under the pointer, and the button already has the focus."""
    s.start()
    x, y = s.origin
    s.run("xdotool", "mousemove", str(x + 200), str(y + 200))
    watcher = s.changes(2)
    s.run("xdotool", "key", "space")
    lit = phases(watcher.readings())
    check_order(lit)
    return f"Space with the pointer over the window: {len(lit)} changes"


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, width, height, depth, pixels = data.split(maxsplit=4)
    check(magic == b"P6" and depth == b"255", f"{path} is no 8-bit PPM")
    return int(width), int(height), pixels


def colour_at(x, y, lit):
    """What the image shows at a point in logical pixels, worked out from its geometry."""
    for lamp, (cx, cy) in enumerate(LAMPS):
        if (x - cx + IMAGE[0]) ** 2 + (y - cy + IMAGE[1]) ** 2 < RADIUS * RADIUS:
            return bytes.fromhex(LIT[lamp] if lamp == lit else IDLE[lamp])
    left, top, width, height = HOUSING
    inside = left <= x < left + width and top <= y < top + height
    return bytes.fromhex(PICTURE["housing"]["colour"] if inside else PICTURE["background"])


def scaled_picture_mismatch(path, scale, lit):
    """Checks the image's area of a snapshot, pixel by pixel on the screen's own pixels, as
    the signal's geometry says; a pixel within half a device pixel of an edge may show either
    side. Returns what is wrong, or None."""
    width, _, pixels = read_ppm(path)
    slack = 0.5 / scale
    offsets = [(dx, dy) for dx in (0, -slack, slack) for dy in (0, -slack, slack)]
    left, top = int(IMAGE[0] * scale), int(IMAGE[1] * scale)
    for y in range(int(WINDOW["image"][3] * scale)):
        for x in range(int(WINDOW["image"][2] * scale)):
            at = ((top + y) * width + left + x) * 3
            pixel = pixels[at:at + 3]
            cx, cy = (x + 0.5) / scale, (y + 0.5) / scale
            if pixel != colour_at(cx, cy, lit) and all(
                    pixel != colour_at(cx + dx, cy + dy, lit) for dx, dy in offsets):
                return f"image pixel ({x}, {y}) is #{pixel.hex()}"
    return None


def mixed_blocks(path, scale):
    """How many scale x scale blocks of the red lamp's box are not one colour: none when the
    disc is the 1x picture enlarged."""
    width, _, pixels = read_ppm(path)
    diameter = PICTURE["lamp diameter"]
    left, top = (int(LAMPS[0][0] - RADIUS) * scale, int(LAMPS[0][1] - RADIUS) * scale)
    count = 0
    for by in range(top, top + diameter * scale, scale):
        for bx in range(left, left + diameter * scale, scale):
            block = {pixels[((by + dy) * width + bx + dx) * 3:((by + dy) * width + bx + dx) * 3 + 3]
                     for dy in range(scale) for dx in range(scale)}
            count += len(block) > 1
    return count


def scaled_signal(s):
    """At a high-density scale the cycle runs, and the picture on the screen is drawn at the
    screen's own pixels, with no seam left by the lamps' repaints."""
    s.start()
    check(s.geometry()[2:] == [str(round(v * s.scale)) for v in SIZE],
          f"geometry {s.geometry()} at scale {s.scale}")
    watcher = s.changes(3)
    s.click(BUTTON1)
    lit = phases(watcher.readings())
    check_order(lit)
    s.click(BUTTON2)
    check_frozen(s, "Stop")
    shot = os.path.join(s.runtime, "scaled.ppm")
    s.run(s.probe, "snap", s.window, shot)
    shown = lit_lamp(s.lamps())
    mismatch = scaled_picture_mismatch(shot, s.scale, shown)
    check(mismatch is None, f"at scale {s.scale}: {mismatch}")
    result = (f"{len(lit)} changes, frozen on {NAMES[shown]}, every image pixel as drawn, "
              + check_captions(s, shot, s.scale))
    if s.scale == int(s.scale):
        blocks = mixed_blocks(shot, int(s.scale))
        check(blocks > 50, f"the disc's edge is the 1x picture enlarged ({blocks} mixed blocks)")
        result += f", {blocks} mixed {s.scale}x{s.scale} blocks on the red lamp's edge"
    return result


def case_scaled_2(s):
    return scaled_signal(s)


def case_scaled_1_5(s):
    return scaled_signal(s)


SCALES = {"scaled_2": 2, "scaled_1_5": 1.5}


def case_depth_16(s):
    """On a 16-bit screen, whose pixels are not laid out as Qt renders them, the window is
    still shown with its picture and runs: the server is not handed a picture it would
    misread."""
    s.app = subprocess.Popen([s.program], env=s.env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, text=True)
    s.window = s.run(s.probe, "find", "Form1", "10000").strip()
    s.origin = tuple(int(v) for v in s.geometry()[:2])

    def near(seen, wanted):
        # The probe gives the raw 5-6-5 pixel; it keeps the top bits of each channel.
        pixel = int(seen, 16)
        rgb = ((pixel >> 11) * 255 // 31, (pixel >> 5 & 63) * 255 // 63, (pixel & 31) * 255 // 31)
        return all(abs(c - int(wanted[2 * i:2 * i + 2], 16)) <= 8 for i, c in enumerate(rgb))

    deadline = now_ms() + 10000
    while not all(near(seen, wanted) for seen, wanted in zip(s.lamps(), IDLE)):
        check(now_ms() < deadline, f"the idle signal never showed: {s.lamps()}")
        time.sleep(0.05)
    s.click(BUTTON1)
    deadline = now_ms() + 5000
    while not near(s.lamps()[0], "ff0000"):
        check(now_ms() < deadline, f"red never lit: {s.lamps()}")
        time.sleep(0.05)
    status, _ = s.close()
    check(status == 0, f"exit status {status}: {s.app.stderr.read()}")
    return f"idle, then red, at depth 16; status {status}"


DEPTHS = {"depth_16": 16}


def case_small_screen(s):
    """On a screen too small for the window at its place, it is moved just enough to be
    whole on the screen."""
    s.start()
    place = s.geometry()
    wanted = [800 - SIZE[0], 600 - SIZE[1], *SIZE]
    check(place == [str(v) for v in wanted], f"on an 800 x 600 screen the window is at {place}")
    return f"on an 800 x 600 screen at {' '.join(place)}, whole"


def case_small_screen_scaled_2(s):
    """At a scale of 2 on a 1280 x 1024 screen (640 x 512 in logical pixels) the window is
    taller than the screen: it is moved just enough to the left, and to the top, where its
    title bar and buttons stay in reach."""
    s.start()
    place = s.geometry()
    wanted = [(640 - SIZE[0]) * 2, 0, SIZE[0] * 2, SIZE[1] * 2]
    check(place == [str(v) for v in wanted], f"at scale 2 the window is at {place}")
    return f"at scale 2 on 1280 x 1024 at {' '.join(place)}: right edge on the screen, top at 0"


SCREENS = {"small_screen": "800x600", "small_screen_scaled_2": "1280x1024"}
SCALES["small_screen_scaled_2"] = 2


def closes_cleanly(s):
    """Closes the window; the program must end, with status 0."""
    status, seconds = s.close()
    check(status == 0, f"exit status {status}: {s.app.stderr.read()}")
    return f"status {status} after {seconds * 1000:.0f} ms"


def case_close_running(s):
    """Closing while the signal cycles ends the program cleanly."""
    s.start()
    watcher = s.changes(2)
    s.click(BUTTON1)
    watcher.readings()
    return closes_cleanly(s)


def case_close_stopped(s):
    """Closing the idle window ends the program cleanly."""
    s.start()
    time.sleep(0.3)
    return closes_cleanly(s)


def case_close_mid_tick(s):
    """Fifty closes while cycling, each at another point of the period: always status 0."""
    results = []
    for attempt in range(50):
        s.start()
        s.click(BUTTON1)
        time.sleep(0.3 + (attempt % 10) * 0.031)
        status, _ = s.close()
        check(status == 0, f"attempt {attempt}: exit status {status}: {s.app.stderr.read()}")
        results.append(status)
    return f"{len(results)} closes, all status 0"


CASES = {name[5:]: fn for name, fn in globals().items() if name.startswith("case_")}


def screenshot(s, path):
    """The idle window as a PNG."""
    s.start()
    time.sleep(0.3)
    idle = os.path.join(s.runtime, "idle.ppm")
    s.run(s.probe, "snap", s.window, idle)
    s.run("convert", idle, "-strip", path)


def pictures(s, directory):
    """The idle window as a PNG and one red, amber, green cycle as a GIF at its real pace."""
    os.makedirs(directory, exist_ok=True)
    screenshot(s, os.path.join(directory, "screenshot.png"))
    s.click(BUTTON1)
    frames = []
    for lamp in range(3):
        deadline = now_ms() + 5000
        while lit_lamp(s.lamps()) != lamp:
            check(now_ms() < deadline, f"{NAMES[lamp]} never lit")
            time.sleep(0.01)
        frame = os.path.join(s.runtime, f"{NAMES[lamp]}.ppm")
        s.run(s.probe, "snap", s.window, frame)
        frames.append(frame)
    s.click(BUTTON2)
    s.run("convert", "-delay", "30", "-loop", "0", *frames, "+dither", "-layers", "Optimize",
          os.path.join(directory, "cycle.gif"))


def report(case, run):
    """Runs one case and prints what it saw, or why it failed; returns the exit status."""
    try:
        print(f"{case}: {run()}")
    except (Failure, subprocess.SubprocessError) as error:
        print(f"FAIL {case}: {error}", file=sys.stderr)
        return 1
    return 0


def run_case(program, probe, captions, case):
    with Session(program, probe, SCALES.get(case, 1), DEPTHS.get(case, 24),
                 SCREENS.get(case), captions) as session:
        return CASES[case](session)


def make_pictures(program, probe, directory):
    with Session(program, probe) as session:
        pictures(session, directory)
    # As on a screen of twice the density: QT_SCALE_FACTOR=2.
    with Session(program, probe, 2) as session:
        screenshot(session, os.path.join(directory, "screenshot-2x.png"))
    return f"wrote screenshot.png, screenshot-2x.png and cycle.gif in {directory}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--captions")
    parser.add_argument("case", choices=sorted(CASES) + ["pictures"])
    parser.add_argument("directory", nargs="?")
    args = parser.parse_args()
    if args.case == "pictures":
        return report("pictures",
                      lambda: make_pictures(args.program, args.probe, args.directory or "docs"))
    return report(args.case, lambda: run_case(args.program, args.probe, args.captions, args.case))


if __name__ == "__main__":
    sys.exit(main())
