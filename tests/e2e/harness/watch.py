# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""The watch on the lamps: a screen probe (xprobe or winprobe) reads the lamps' centres and
tells each change with its time; these read the signal's state and order off what it saw. A
session here is a screen (harness.screen): the program on Xvfb, under Wine, or the page in a
browser."""
import subprocess

from harness.checks import check
import statistics

from harness.signal import (IDLE_COLOURS, LAMP_NAMES, LIT_COLOURS, PERIOD_SEEN_MS, START_BUTTON,
                            STOP_BUTTON)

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
    lit = [i for i, c in enumerate(colours) if c == LIT_COLOURS[i]]
    idle = [i for i, c in enumerate(colours) if c == IDLE_COLOURS[i]]
    check(len(lit) + len(idle) == 3, f"lamps show {colours}")
    check(len(lit) <= 1, f"more than one lamp lit: {colours}")
    return lit[0] if lit else None


def phases(seen):
    """The lit lamp of each reading after the first change."""
    return [lit_lamp(colours) for _, colours in seen[1:]]


def check_order(lit, start=None):
    check(all(lamp is not None for lamp in lit), f"a reading with no lamp lit: {lit}")
    for previous, current in zip([start] + lit, lit):
        if previous is not None:
            check(current == (previous + 1) % 3,
                  f"{LAMP_NAMES[current]} came after {LAMP_NAMES[previous]}")


def check_period(seen, since):
    """The changes come a period apart, seen from outside: the first not sooner than a period
    after `since`, and the typical gap between two within the bounds; a median, so that one
    tick a loaded machine held back does not decide."""
    low, high = PERIOD_SEEN_MS
    first = seen[1][0] - since
    check(first >= low, f"first change {first:.0f} ms after the click")
    gaps = [later[0] - earlier[0] for earlier, later in zip(seen[1:], seen[2:])]
    typical = statistics.median(gaps)
    check(low <= typical <= high, f"changes {typical:.0f} ms apart (median of {len(gaps)})")
    return first, typical


def check_cycle(s):
    """Start runs red, amber, green, red... one lamp lit, a period apart, the first a period
    after the click, not at once."""
    watcher = s.changes(10)
    clicked = s.click(START_BUTTON)
    seen = watcher.readings()
    lit = phases(seen)
    check(lit[0] == 0, f"the first lamp lit is {LAMP_NAMES[lit[0]]}")
    check_order(lit)
    first, typical = check_period(seen, clicked)
    return (f"{len(lit)} changes {' '.join(LAMP_NAMES[lamp][0] for lamp in lit)}, "
            f"first {first:.0f} ms after click, then {typical:.0f} ms apart")


FROZEN_MS = 2000


def lamp_frozen_on(s, what):
    """Checks that nothing changes for a while, and gives the lamp lit then (None for none): a
    tick the program had already taken when it was stopped may still show, once, and only at
    the start; a signal still running, even at the slowest pace the period's bounds allow,
    would change again."""
    seen = s.watch(FROZEN_MS).readings()
    late = [at - seen[0][0] for at, _ in seen[1:]]
    check(len(late) == 0 or (len(late) == 1 and late[0] <= PERIOD_SEEN_MS[1]),
          f"{what} did not stop the signal: it changed {', '.join(f'{t:.0f}' for t in late)} ms "
          f"after the watch began")
    return lit_lamp(seen[-1][1])


def run_then_stop(s, changes=3, press=None):
    """Starts the signal, lets it change `changes` times in order, and stops it, with a click
    on each button, or `press` (as s.click or s.tap); gives the lamp it stays on."""
    press = press or s.click
    watcher = s.changes(changes)
    press(START_BUTTON)
    check_order(phases(watcher.readings()))
    press(STOP_BUTTON)
    return lamp_frozen_on(s, "Stop")


def check_stop_and_start_again(s):
    """Stop freezes the picture; start again continues with the next phase."""
    stopped_on = run_then_stop(s)
    watcher = s.changes(1)
    s.click(START_BUTTON)
    lit = phases(watcher.readings())
    check_order(lit, stopped_on)
    return f"frozen on {LAMP_NAMES[stopped_on]} for {FROZEN_MS / 1000:g} s, then {LAMP_NAMES[lit[0]]}"


def check_keyboard(s, press):
    """`press` on the focused start button starts; Tab, then `press` stops; Shift+Tab, then
    `press` starts again with the next phase."""
    watcher = s.changes(2)
    s.keys(press)
    lit = phases(watcher.readings())
    check_order(lit)
    s.keys("Tab", press)
    stopped_on = lamp_frozen_on(s, f"Tab, {press}")
    watcher = s.changes(1)
    s.keys("shift+Tab", press)
    again = phases(watcher.readings())
    check_order(again, stopped_on)
    return (f"{press}: {len(lit)} changes; Tab, {press}: frozen on {LAMP_NAMES[stopped_on]}; "
            f"Shift+Tab, {press}: {LAMP_NAMES[again[0]]} next")
