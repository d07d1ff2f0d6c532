#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""Start-up of the Windows program under Wine, beside a Windows build of the toolkit's floor
(bench_floor.exe: the same window with only Qt's own buttons and icon), in one Wine virtual
desktop, alternating. A measurement, not a test: it prints a table and never fails on a figure.

    bench_startup_wine.py --folder INSTALLED-FOLDER --floor bench_floor.exe
                          --winprobe WINPROBE.exe [--runs N]

The floor is copied into the installed folder, so that both find the same Qt DLLs and plugins.
It uses the tests' harness: PYTHONPATH names tests/e2e.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

from harness.checks import now_ms
from harness.signal import IDLE_COLOURS, LAMP_CENTRES, TITLE
from harness.wine import Machine

BUTTON_FACE = (442, 60)  # inside the start button, left of its caption


def start_once(m, program, points):
    """Milliseconds from starting the program to the first frame showing all the points."""
    waiter = subprocess.Popen(["wine", m.tools.winprobe, "wait-frame", TITLE, "30000", *points],
                              env=m.env, stdout=subprocess.PIPE, text=True)
    # The probe looks for the window from the moment it runs; a Windows process takes a while
    # to start under Wine.
    time.sleep(1.5)
    started = now_ms()
    process = subprocess.Popen(["wine", program], env=m.env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    shown = float(waiter.communicate(timeout=60)[0])
    m.close(process)
    return shown - started


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--folder", required=True)
    parser.add_argument("--floor", required=True)
    parser.add_argument("--winprobe", required=True)
    parser.add_argument("--runs", type=int, default=9)
    args = parser.parse_args()
    floor = os.path.join(args.folder, "bench_floor.exe")
    shutil.copy(args.floor, floor)
    program = os.path.join(args.folder, "semafor.exe")
    with Machine(args) as m:
        # The button's face as this Wine paints it, read once the program has settled.
        m.start(program)
        face = m.info("pixels", TITLE, "%d,%d" % BUTTON_FACE)
        m.close(m.programs[-1])
        button = "%d,%d=%s" % (*BUTTON_FACE, face)
        red = "%d,%d=%s" % (*LAMP_CENTRES[0], IDLE_COLOURS[0])
        figures = {"semafor": [], "floor": []}
        for _ in range(args.runs):
            figures["semafor"].append(start_once(m, program, [button, red]))
            figures["floor"].append(start_once(m, floor, [button]))
    os.remove(floor)
    semafor, floor_ms = (statistics.median(figures[name]) for name in ("semafor", "floor"))
    print(f"semafor start-up under Wine: median of {args.runs} alternating runs\n")
    print("| measure                                  | semafor   | floor     | ratio |")
    print("|------------------------------------------|-----------|-----------|-------|")
    print(f"| process start to complete first frame    | {semafor:6.0f} ms | {floor_ms:6.0f} ms "
          f"| {semafor / floor_ms:5.3f} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
