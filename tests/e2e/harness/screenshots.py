# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""The README's screenshots of the real program, made with the harness (scripts/screenshots runs
it):

    python3 -m harness.screenshots linux --program PATH --probe XPROBE DIR
        DIR/screenshot.png (the idle window), DIR/screenshot-2x.png (the same at a scale of 2)
        and DIR/cycle.gif (one cycle at its real pace)
    python3 -m harness.screenshots windows --installer SETUP.exe --winprobe WINPROBE.exe DIR
        installed under Wine, with Windows frames: DIR/windows.png (idle) and
        DIR/windows-running.png (stopped with amber lit)
    python3 -m harness.screenshots web --package ZIP DIR
        the page in headless Chromium, as a 960 x 720 browser window shows it: DIR/web.png
"""
import argparse
import os
import subprocess
import sys
import time

from harness.cases import report
from harness.checks import check, now_ms
from harness.installs import UNINSTALL_KEY
from harness.signal import (IDLE_COLOURS, LAMP_CENTRES, LAMP_NAMES, LIT_COLOURS, START_BUTTON,
                            STOP_BUTTON, TITLE)
from harness.watch import lit_lamp
from harness.wine import Machine
from harness.xsession import Session


def to_png(snapshot, path):
    subprocess.run(["convert", snapshot, "-strip", path], check=True)


def screenshot(s, path):
    """The idle window as a PNG."""
    s.show()
    time.sleep(0.3)
    to_png(s.snap("idle"), path)


def linux(tools, folder):
    with Session(tools) as s:
        screenshot(s, os.path.join(folder, "screenshot.png"))
        s.click(START_BUTTON)
        frames = []
        for lamp in range(3):
            deadline = now_ms() + 5000
            while lit_lamp(s.lamps()) != lamp:
                check(now_ms() < deadline, f"{LAMP_NAMES[lamp]} never lit")
                time.sleep(0.01)
            frames.append(s.snap(LAMP_NAMES[lamp]))
        s.click(STOP_BUTTON)
        subprocess.run(["convert", "-delay", "30", "-loop", "0", *frames, "+dither", "-layers",
                        "Optimize", os.path.join(folder, "cycle.gif")], check=True)
    # As on a screen of twice the density: QT_SCALE_FACTOR=2.
    with Session(tools, 2) as s:
        screenshot(s, os.path.join(folder, "screenshot-2x.png"))
    return f"wrote screenshot.png, screenshot-2x.png and cycle.gif in {folder}"


def windows(tools, folder):
    with Machine(tools) as m:
        m.wine(tools.installer, "/S", timeout=120)
        program = m.registry("HKLM", UNINSTALL_KEY)["InstallLocation"] + r"\semafor.exe"
        app = m.start(program)
        to_png(m.snap("window", whole_window=True), os.path.join(folder, "windows.png"))
        m.click(START_BUTTON)
        amber = [IDLE_COLOURS[0], LIT_COLOURS[1], IDLE_COLOURS[2]]
        m.info("wait-frame", TITLE, "5000",
               *(f"{x},{y}={colour}" for (x, y), colour in zip(LAMP_CENTRES, amber)))
        m.click(STOP_BUTTON)
        m.watch(1200).readings()
        to_png(m.snap("window", whole_window=True), os.path.join(folder, "windows-running.png"))
        m.close(app)
    return f"wrote windows.png and windows-running.png in {folder}"


def web(tools, folder):
    # Only here: the browser's protocol needs a newer websockets than Debian 12 has.
    from harness.browser import own_chromium
    from harness.page import Page, unpack
    with own_chromium() as browser:
        page = Page(unpack(tools.package), tools, browser, viewport=(960, 720))
        try:
            page.show()
            browser.screenshot(os.path.join(folder, "web.png"), (0, 0, 960, 720))
        finally:
            page.close()
    return f"wrote web.png in {folder}"


def main():
    parser = argparse.ArgumentParser(description="The README's screenshots of the real program")
    parser.add_argument("system", choices=["linux", "windows", "web"])
    for option in ("program", "probe", "installer", "winprobe", "package"):
        parser.add_argument("--" + option)
    parser.add_argument("folder")
    args = parser.parse_args()
    os.makedirs(args.folder, exist_ok=True)
    make = {"linux": linux, "windows": windows, "web": web}[args.system]
    return report("screenshots", lambda: make(args, args.folder))


if __name__ == "__main__":
    sys.exit(main())
