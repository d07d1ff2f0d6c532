#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""Runs the built program in its own Xvfb and uses it as a person would: xdotool for the
mouse and keyboard, xprobe (libX11) to read the screen and to close the window the way a
window manager's close button does.

    e2e.py --program PATH --probe PATH CASE     run one case (see CASES)
    e2e.py --program PATH --probe PATH pictures DIR
                                                write DIR/screenshot.png and DIR/cycle.gif
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

# Where things are inside the window's client area.
LAMPS = [(249, 114), (249, 264), (249, 414)]  # centres of red, amber, green
IDLE = ["880000", "ffaa00", "008000"]
LIT = ["ff0000", "ffff00", "00ff00"]
BUTTON1 = (440, 48, 98, 24)
BUTTON2 = (440, 88, 96, 24)
NAMES = ["red", "amber", "green"]
# What the image tells a screen reader it shows: no lamp lit, or each lamp lit.
DESCRIPTION_IDLE = "Nesvieti žiadne svetlo."
DESCRIPTIONS = ["Svieti červená.", "Svieti oranžová.", "Svieti zelená."]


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

    def __init__(self, program, probe, scale=1, depth=24, screen=None):
        self.program, self.probe, self.scale, self.depth = program, probe, scale, depth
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
        """Starts reading the lamps; returns the running probe."""
        return subprocess.Popen([self.probe, "watch", self.window, str(duration_ms)]
                                + self.lamp_points,
                                env=self.env, stdout=subprocess.PIPE, text=True)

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


def readings(watcher):
    """(time, [colours]) for each change the probe saw."""
    out, _ = watcher.communicate(timeout=60)
    check(watcher.returncode == 0, "the probe could not read the window")
    result = []
    for line in out.splitlines():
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
    probe = subprocess.Popen([s.probe, "first-frame", "Form1", "10000"]
                             + s.lamp_points + ["156,34", "36,34"],
                             env=s.env, stdout=subprocess.PIPE, text=True)
    s.start()
    first = probe.communicate(timeout=30)[0].split()[1:]
    check(first == IDLE + ["000000", "ffffff"], f"first readable frame: {first}")
    check(s.geometry() == ["390", "102", "542", "525"], f"geometry {s.geometry()}")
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


def case_captions(s):
    """Both captions are drawn whole inside their buttons, with a margin on each side."""
    s.start()
    time.sleep(0.3)
    shot = os.path.join(s.runtime, "window.ppm")
    s.run(s.probe, "snap", s.window, shot)
    seen = []
    for name, (x, y, width, height) in (("Button1", BUTTON1), ("Button2", BUTTON2)):
        # Dark pixels inside the button are the caption's ink.
        rows = s.run("convert", shot, "-crop", f"{width}x{height}+{x}+{y}", "-colorspace",
                     "gray", "-threshold", "50%", "txt:-").splitlines()[1:]
        ink = [int(r.split(",")[0]) for r in rows if "gray(0)" in r or "#000000" in r]
        inner = [c for c in ink if 1 < c < width - 2]
        check(inner, f"{name}: no caption found")
        left, right = min(inner), max(inner)
        check(left >= 3 and right <= width - 4,
              f"{name}: caption spans columns {left}..{right} of {width}, touching the frame")
        check(right - left > width // 2, f"{name}: caption only {right - left + 1} px wide")
        seen.append(f"{name} ink {left}..{right} of {width}")
    return ", ".join(seen)


def case_cycle(s):
    """Start runs red, amber, green, red... one lamp lit, first change a period later."""
    s.start()
    watcher = s.watch(3300)
    time.sleep(0.2)
    clicked = s.click(BUTTON1)
    seen = readings(watcher)
    lit = phases(seen)
    check(len(lit) >= 7, f"only {len(lit)} changes in 3 s")
    check(lit[0] == 0, f"the first lamp lit is {NAMES[lit[0]]}")
    check_order(lit)
    first = seen[1][0] - clicked
    check(first >= 250, f"first change {first:.0f} ms after the click")
    return f"{len(lit)} changes {' '.join(NAMES[l][0] for l in lit)}, first {first:.0f} ms after click"


def case_frozen(s):
    """Stop freezes the picture; start again continues with the next phase."""
    s.start()
    s.click(BUTTON1)
    time.sleep(1.0)
    s.click(BUTTON2)
    seen = readings(s.watch(1200))
    # A tick the program had already taken when the click came may still be shown; a running
    # signal would change four times.
    check(len(seen) <= 2, f"the picture kept changing after stop: {seen}")
    frozen = lit_lamp(seen[-1][1])
    watcher = s.watch(1000)
    time.sleep(0.1)
    s.click(BUTTON1)
    lit = phases(readings(watcher))
    check(lit, "nothing changed after starting again")
    check_order(lit, frozen)
    return f"frozen on {NAMES[frozen]} for 1.2 s, then {NAMES[lit[0]]}"


def case_double_start(s):
    """Two start clicks within 100 ms give one tick per period, not two."""
    s.start()
    watcher = s.watch(2000)
    time.sleep(0.1)
    clicked = s.click(BUTTON1, times=2)
    seen = readings(watcher)
    lit = phases(seen)
    check_order(lit)
    check(4 <= len(lit) <= 7, f"{len(lit)} changes in 1.9 s after two clicks")
    first = seen[1][0] - clicked
    check(first >= 250, f"first change {first:.0f} ms after the first click")
    return f"{len(lit)} changes in 1.9 s, first {first:.0f} ms after the first click"


def keyboard(s, press):
    """`press` on the focused start button starts; Tab, then `press` stops."""
    s.start()
    watcher = s.watch(1000)
    time.sleep(0.1)
    s.keys(press)
    lit = phases(readings(watcher))
    check(lit, f"{press} on the start button started nothing")
    check_order(lit)
    s.keys("Tab", press)
    seen = readings(s.watch(1000))
    check(len(seen) <= 2, f"Tab, {press} did not stop the signal: {seen}")
    return f"{press}: {len(lit)} changes; Tab, {press}: frozen on {NAMES[lit_lamp(seen[-1][1])]}"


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
    watcher = s.watch(1000)
    time.sleep(0.1)
    s.run("xdotool", "key", "space")
    lit = phases(readings(watcher))
    check(lit, "Space did not reach the start button")
    check_order(lit)
    return f"Space with the pointer over the window: {len(lit)} changes"


IMAGE = (16, 14)  # the image's place in the window
HOUSING = (133, 10, 330, 500)  # left, top, right, bottom on the image
WHITE, BLACK = (255, 255, 255), (0, 0, 0)


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, width, height, depth, pixels = data.split(maxsplit=4)
    check(magic == b"P6" and depth == b"255", f"{path} is no 8-bit PPM")
    return int(width), int(height), pixels


def colour_at(x, y, lit):
    """What the image shows at a point in logical pixels, worked out from its geometry."""
    for lamp, (cx, cy) in enumerate(LAMPS):
        if (x - cx + IMAGE[0]) ** 2 + (y - cy + IMAGE[1]) ** 2 < 50 * 50:
            return bytes.fromhex(LIT[lamp] if lamp == lit else IDLE[lamp])
    left, top, right, bottom = HOUSING
    return bytes(BLACK if left <= x < right and top <= y < bottom else WHITE)


def scaled_picture_mismatch(path, scale, lit):
    """Checks the image's area of a snapshot, pixel by pixel on the screen's own pixels, as
    the signal's geometry says; a pixel within half a device pixel of an edge may show either
    side. Returns what is wrong, or None."""
    width, _, pixels = read_ppm(path)
    slack = 0.5 / scale
    offsets = [(dx, dy) for dx in (0, -slack, slack) for dy in (0, -slack, slack)]
    left, top = int(IMAGE[0] * scale), int(IMAGE[1] * scale)
    for y in range(int(472 * scale)):
        for x in range(int(419 * scale)):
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
    left, top = (IMAGE[0] + 183) * scale, (IMAGE[1] + 50) * scale
    count = 0
    for by in range(top, top + 100 * scale, scale):
        for bx in range(left, left + 100 * scale, scale):
            block = {pixels[((by + dy) * width + bx + dx) * 3:((by + dy) * width + bx + dx) * 3 + 3]
                     for dy in range(scale) for dx in range(scale)}
            count += len(block) > 1
    return count


def scaled_signal(s):
    """At a high-density scale the cycle runs, and the picture on the screen is drawn at the
    screen's own pixels, with no seam left by the lamps' repaints."""
    s.start()
    check(s.geometry()[2:] == [str(round(542 * s.scale)), str(round(525 * s.scale))],
          f"geometry {s.geometry()} at scale {s.scale}")
    watcher = s.watch(1600)
    time.sleep(0.1)
    s.click(BUTTON1)
    lit = phases(readings(watcher))
    check(len(lit) >= 3, f"only {len(lit)} changes in 1.5 s")
    check_order(lit)
    s.click(BUTTON2)
    time.sleep(0.4)
    shot = os.path.join(s.runtime, "scaled.ppm")
    s.run(s.probe, "snap", s.window, shot)
    shown = lit_lamp(s.lamps())
    mismatch = scaled_picture_mismatch(shot, s.scale, shown)
    check(mismatch is None, f"at scale {s.scale}: {mismatch}")
    result = f"{len(lit)} changes, frozen on {NAMES[shown]}, every image pixel as drawn"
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
    check(place == ["258", "75", "542", "525"], f"on an 800 x 600 screen the window is at {place}")
    return f"on an 800 x 600 screen at {' '.join(place)}, whole"


def case_small_screen_scaled_2(s):
    """At a scale of 2 on a 1280 x 1024 screen (640 x 512 in logical pixels) the window is
    taller than the screen: it is moved just enough to the left, and to the top, where its
    title bar and buttons stay in reach."""
    s.start()
    place = s.geometry()
    check(place == ["196", "0", "1084", "1050"], f"at scale 2 the window is at {place}")
    return f"at scale 2 on 1280 x 1024 at {' '.join(place)}: right edge on the screen, top at 0"


SCREENS = {"small_screen": "800x600", "small_screen_scaled_2": "1280x1024"}
SCALES["small_screen_scaled_2"] = 2


def closes_cleanly(s):
    """Closes the window; the program must end with status 0 within a second."""
    status, seconds = s.close()
    check(status == 0, f"exit status {status}: {s.app.stderr.read()}")
    check(seconds < 1.0, f"took {seconds:.2f} s to end")
    return f"status {status} after {seconds * 1000:.0f} ms"


def case_close_running(s):
    """Closing while the signal cycles ends the program cleanly."""
    s.start()
    s.click(BUTTON1)
    time.sleep(0.7)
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


def run_case(program, probe, case):
    with Session(program, probe, SCALES.get(case, 1), DEPTHS.get(case, 24),
                 SCREENS.get(case)) as session:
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
    parser.add_argument("case", choices=sorted(CASES) + ["pictures"])
    parser.add_argument("directory", nargs="?")
    args = parser.parse_args()
    if args.case == "pictures":
        return report("pictures",
                      lambda: make_pictures(args.program, args.probe, args.directory or "docs"))
    return report(args.case, lambda: run_case(args.program, args.probe, args.case))


if __name__ == "__main__":
    sys.exit(main())
