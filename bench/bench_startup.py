#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""Start-up, memory and idle wake-ups of the real program under Xvfb, beside the toolkit's
floor (bench_floor: the same window with only Qt's own buttons and icon). A measurement,
not a test: it prints a table and never fails on a figure.

    bench_startup.py --program PATH --floor PATH --probe PATH [--runs N]

It uses the tests' harness: PYTHONPATH names tests/e2e (scripts/bench sets it).
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

from harness.checks import now_ms
from harness.signal import IDLE_COLOURS, LAMP_CENTRES, START_BUTTON, TITLE
from harness.xsession import Session

# A frame is complete when the start button's face is painted and, for the program, the red
# lamp shows; the floor has no lamp.
BUTTON_FACE = "442,60=f4f4f4"
RED_LAMP = f"{LAMP_CENTRES[0][0]},{LAMP_CENTRES[0][1]}={IDLE_COLOURS[0]}"


def status_field(pid, field):
    """A field of /proc/PID/status, summed over the process's threads where it counts per thread."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/status") as status:
            for line in status:
                if line.startswith(field + ":"):
                    value = int(line.split()[1])
                    if field == "VmHWM":
                        return value
                    total += value
    return total


def wakeups(pid):
    return status_field(pid, "voluntary_ctxt_switches") + status_field(pid, "nonvoluntary_ctxt_switches")


def start_once(session, program, points):
    """Milliseconds from process start to the complete first frame, and peak RSS in KiB."""
    waiter = subprocess.Popen([session.probe, "wait-frame", TITLE, "20000", *points],
                              env=session.env, stdout=subprocess.PIPE, text=True)
    time.sleep(0.05)
    started = now_ms()
    session.app = subprocess.Popen([program], env=session.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
    shown = float(waiter.communicate(timeout=60)[0])
    time.sleep(0.5)
    peak = status_field(session.app.pid, "VmHWM")
    session.window = session.run(session.probe, "find", TITLE, "5000").strip()
    session.close()
    return shown - started, peak


def wakeups_per_second(session, seconds=3.0):
    before = wakeups(session.app.pid)
    time.sleep(seconds)
    return (wakeups(session.app.pid) - before) / seconds


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--floor", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--runs", type=int, default=15)
    args = parser.parse_args()

    with Session(args) as session:
        figures = {"semafor": [], "floor": []}
        for _ in range(args.runs):
            figures["semafor"].append(start_once(session, args.program, [BUTTON_FACE, RED_LAMP]))
            figures["floor"].append(start_once(session, args.floor, [BUTTON_FACE]))

        session.start()
        time.sleep(1.0)
        stopped = wakeups_per_second(session)
        session.click(START_BUTTON)
        time.sleep(0.5)
        running = wakeups_per_second(session)
        session.close()

    def median(name, index):
        return statistics.median(run[index] for run in figures[name])

    startup, floor_startup = median("semafor", 0), median("floor", 0)
    rss, floor_rss = median("semafor", 1) / 1024, median("floor", 1) / 1024
    print(f"semafor start-up benchmark: median of {args.runs} alternating runs under Xvfb\n")
    print("| measure                                  | semafor   | floor     | ratio |")
    print("|------------------------------------------|-----------|-----------|-------|")
    print(f"| process start to complete first frame    | {startup:6.1f} ms | {floor_startup:6.1f} ms "
          f"| {startup / floor_startup:5.3f} |")
    print(f"| peak RSS                                 | {rss:6.2f} MB | {floor_rss:6.2f} MB "
          f"| {rss / floor_rss:5.3f} |")
    print(f"| wake-ups per second, stopped             | {stopped:9.2f} |           |       |")
    print(f"| wake-ups per second, running             | {running:9.2f} |           |       |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
