#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""The built program in an X server of its own, used from outside as a person would.

    linux.py --program PATH --probe XPROBE --captions CAPTIONS --picture PICTURE CASE
    linux.py --list
"""
import argparse
import subprocess
import sys
import time

from harness import behaviours
from harness.cases import Cases
from harness.checks import check, now_ms
from harness.signal import (BACKGROUND, HOUSING, HOUSING_COLOUR, IDLE_COLOURS, IMAGE,
                            LAMP_NAMES, PERIOD_MS, SIZE, START_BUTTON, TITLE)
from harness.watch import check_order, check_period, phases, run_then_stop
from harness.xsession import Session

cases = Cases()
cases.behaviours(behaviours.ALL)


@cases()
def first_frame(s):
    """The window maps at its place and size, showing the idle signal in its first frame."""
    # A point on the housing, beside the lamps, and one on the background, left of it.
    housing = (IMAGE[0] + HOUSING[0] + 10, IMAGE[1] + HOUSING[1] + 10)
    background = (IMAGE[0] + HOUSING[0] // 2, IMAGE[1] + HOUSING[1] + 10)
    probe = subprocess.Popen([s.probe, "first-frame", TITLE, "10000", *s.lamp_points,
                              *(f"{x},{y}" for x, y in (housing, background))],
                             env=s.env, stdout=subprocess.PIPE, text=True)
    s.show()
    first = probe.communicate(timeout=30)[0].split()[1:]
    wanted = IDLE_COLOURS + [HOUSING_COLOUR, BACKGROUND]
    check(first == wanted, f"first readable frame: {first}")
    return f"first frame {first}"


@cases()
def window_icon(s):
    """The window carries its icon in every size a desktop asks for, the right way up:
    red at the top, green at the bottom, transparent corners."""
    s.show()
    images = [line.split() for line in s.run(s.probe, "icon", s.window).splitlines()]
    sizes = sorted(int(size.split("x")[0]) for size, *_ in images)
    check(sizes == [16, 32, 48, 64, 128, 256], f"icon sizes {sizes}")
    for size, top, bottom, corner in images:
        red, green = int(top[0:2], 16), int(bottom[2:4], 16)
        check(red > 200 and int(top[2:4], 16) < 80, f"{size}: top is #{top}")
        check(green > 120 and int(bottom[0:2], 16) < 80, f"{size}: bottom is #{bottom}")
        check(corner == "00", f"{size}: the corner is not transparent")
    return f"icon in {len(sizes)} sizes, {' '.join(map(str, sizes))}"


@cases()
def double_start(s):
    """Two start clicks 60 ms apart give one tick per period, not two: six changes take at
    least five and a half periods from the first click (a lower bound, which a busy machine
    cannot break), where two timers would bring them in three."""
    s.show()
    watcher = s.changes(6)
    clicked = s.click(START_BUTTON, times=2)
    seen = watcher.readings()
    lit = phases(seen)
    check_order(lit)
    first, _ = check_period(seen, clicked)
    sixth = seen[6][0] - clicked
    check(sixth >= 5.5 * PERIOD_MS, f"six changes {sixth:.0f} ms after the first click")
    return f"6 changes in {sixth:.0f} ms, first {first:.0f} ms after the first click"


@cases()
def keyboard_unfocused(s):
    """With no window manager to activate the window, Space still reaches the start button:
    X sends the keys to the window under the pointer, and the button already has the focus."""
    s.show()
    x, y = s.origin
    s.run("xdotool", "mousemove", str(x + 200), str(y + 200))
    watcher = s.changes(2)
    s.run("xdotool", "key", "space")
    lit = phases(watcher.readings())
    check_order(lit)
    return f"Space with the pointer over the window: {len(lit)} changes"


def scaled_signal(s):
    """At a high-density scale the cycle runs, and the picture on the screen is drawn at the
    screen's own pixels, with no seam left by the lamps' repaints."""
    s.show()
    check(s.geometry()[2:] == [str(round(v * s.scale)) for v in SIZE],
          f"geometry {s.geometry()} at scale {s.scale}")
    stopped_on = run_then_stop(s)
    shot = s.snap("scaled")
    shown, blocks = s.verdict(shot)
    check(shown == stopped_on, f"the picture shows {shown}, the lamps {stopped_on}")
    result = (f"3 changes, frozen on {LAMP_NAMES[shown]}, every image pixel as drawn, "
              + s.caption_verdicts(shot))
    if blocks is not None:
        result += f", {blocks} mixed {s.scale}x{s.scale} blocks on the red lamp's edge"
    return result


@cases(scale=2)
def scaled_2(s):
    return scaled_signal(s)


@cases(scale=1.5)
def scaled_1_5(s):
    return scaled_signal(s)


@cases(depth=16)
def depth_16(s):
    """On a 16-bit screen, whose pixels are not laid out as Qt renders them, the window is
    still shown with its picture and runs: the server is not handed a picture it would
    misread."""
    s.launch()

    def near(seen, wanted):
        # The probe gives the raw 5-6-5 pixel; it keeps the top bits of each channel.
        pixel = int(seen, 16)
        rgb = ((pixel >> 11) * 255 // 31, (pixel >> 5 & 63) * 255 // 63, (pixel & 31) * 255 // 31)
        return all(abs(c - int(wanted[2 * i:2 * i + 2], 16)) <= 8 for i, c in enumerate(rgb))

    deadline = now_ms() + 10000
    while not all(near(seen, wanted) for seen, wanted in zip(s.lamps(), IDLE_COLOURS)):
        check(now_ms() < deadline, f"the idle signal never showed: {s.lamps()}")
        time.sleep(0.05)
    s.click(START_BUTTON)
    deadline = now_ms() + 5000
    while not near(s.lamps()[0], "ff0000"):
        check(now_ms() < deadline, f"red never lit: {s.lamps()}")
        time.sleep(0.05)
    status, _ = s.close()
    check(status == 0, f"exit status {status}: {s.app.stderr.read()}")
    return f"idle, then red, at depth 16; status {status}"


@cases(screen="800x600")
def small_screen(s):
    """On a screen too small for the window at its place, it is moved just enough to be
    whole on the screen."""
    s.show()
    place = s.geometry()
    wanted = [800 - SIZE[0], 600 - SIZE[1], *SIZE]
    check(place == [str(v) for v in wanted], f"on an 800 x 600 screen the window is at {place}")
    return f"on an 800 x 600 screen at {' '.join(place)}, whole"


@cases(scale=2, screen="1280x1024")
def small_screen_scaled_2(s):
    """At a scale of 2 on a 1280 x 1024 screen (640 x 512 in logical pixels) the window is
    taller than the screen: it is moved just enough to the left, and to the top, where its
    title bar and buttons stay in reach."""
    s.show()
    place = s.geometry()
    wanted = [(640 - SIZE[0]) * 2, 0, SIZE[0] * 2, SIZE[1] * 2]
    check(place == [str(v) for v in wanted], f"at scale 2 the window is at {place}")
    return f"at scale 2 on 1280 x 1024 at {' '.join(place)}: right edge on the screen, top at 0"


def closes_cleanly(s):
    """Closes the window; the program must end, with status 0."""
    status, seconds = s.close()
    check(status == 0, f"exit status {status}: {s.app.stderr.read()}")
    return f"status {status} after {seconds * 1000:.0f} ms"


@cases()
def close_running(s):
    """Closing while the signal cycles ends the program cleanly."""
    s.show()
    watcher = s.changes(2)
    s.click(START_BUTTON)
    watcher.readings()
    return closes_cleanly(s)


@cases()
def close_stopped(s):
    """Closing the idle window ends the program cleanly."""
    s.show()
    time.sleep(0.3)
    return closes_cleanly(s)


@cases()
def close_mid_tick(s):
    """Fifty closes while cycling, each at another point of the period: always status 0."""
    for attempt in range(50):
        s.show()
        s.click(START_BUTTON)
        time.sleep(PERIOD_MS * (1 + (attempt % 10) / 10) / 1000)
        status, _ = s.close()
        check(status == 0, f"attempt {attempt}: exit status {status}: {s.app.stderr.read()}")
    return "50 closes, all status 0"


def run(arguments, case, settings):
    with Session(arguments, **settings) as session:
        return case(session)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for option in ("program", "probe", "captions", "picture"):
        parser.add_argument("--" + option)
    return cases.main(parser, ["program", "probe", "captions", "picture"], run)


if __name__ == "__main__":
    sys.exit(main())
