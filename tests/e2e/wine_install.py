#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""Installing the Windows package under Wine, each case on a copy of a new machine: into a
folder of one's own at a high density, and over the previous release, per machine and per
user, silently and by double-click.

    wine_install.py --installer SETUP.exe --previous-installer SETUP-BEFORE.exe
                    --winprobe WINPROBE.exe --uiaprobe UIAPROBE.exe --captions CAPTIONS.exe
                    --picture PICTURE.exe --version X.Y.Z --new-machine FOLDER CASE
    wine_install.py --list
"""
import argparse
import os
import shutil
import subprocess
import sys
import time

from harness.cases import Cases
from harness.checks import check
from harness.installs import SHORTCUT, UNINSTALL_KEY, folder_state, uninstall
from harness.probes import check_caption
from harness.signal import START_BUTTON, STOP_BUTTON, TITLE
from harness.wine import Machine

cases = Cases()

FOLDER = "C:\\Programy a hry\\Semafor ťž"


@cases(dpi=144)
def custom_folder_at_high_dpi(m, args):
    """At 144 dots an inch on a 1280 x 1024 desktop, where the window does not fit at its
    place: installed silently into a folder with spaces and Slovak letters given with /D=,
    started from there, whole on the desktop with both captions whole, and uninstalled."""
    # As typed in a console: /D= last, unquoted though the folder has spaces, as NSIS wants it.
    status = m.wine_status(args.installer, "/S", *("/D=" + FOLDER).split())
    check(status == 0, f"the install into {FOLDER} ended with status {status}")
    entry = m.registry("HKLM", UNINSTALL_KEY)
    check(entry is not None and entry["InstallLocation"] == FOLDER,
          f"installed into {entry and entry['InstallLocation']}, not {FOLDER}")
    app = m.start(FOLDER + "\\semafor.exe")
    left, top, right, bottom = m.outer
    check(left >= 0 and top >= 0 and right <= 1280 and bottom <= 1024,
          f"the window rectangle {m.outer} is not whole on the 1280 x 1024 desktop")
    # Moved just enough: its right edge on the desktop's.
    check(right >= 1278, f"the window was moved further than it needed: {m.outer}")
    inks = []
    for name, button, other in (("Button2", STOP_BUTTON, None), ("Button1", START_BUTTON, "Tab")):
        if other:
            # The focused button carries a dotted frame; the other one is read.
            m.keys(other)
            time.sleep(0.3)
        shot = m.snap("dense")
        inks.append(f"{name} at 144 dpi: "
                    + check_caption(shot, name, button, m.unclipped_captions(FOLDER), 1.5))
    check(m.close(app).status == 0, "the program did not end cleanly")
    uninstall(m, entry, "HKLM")
    return (f"at 144 dpi, installed into {FOLDER} with /D=; the window rectangle {m.outer} on "
            f"the 1280 x 1024 desktop; {', '.join(inks)}; uninstalled, nothing left")


# Where each scope installs by default, its switch, the root of its Apps & features entry, and
# its Start-menu shortcut; the user's folders are named after the user.
SCOPES = {
    "per machine": ("/AllUsers", "HKLM", r"C:\Program Files\semafor", SHORTCUT),
    "per user": ("/CurrentUser", "HKCU", r"C:\users\{user}\AppData\Local\Programs\semafor",
                 r"C:\users\{user}\AppData\Roaming\Microsoft\Windows\Start Menu\Programs"
                 r"\semafor.lnk"),
}


def installed_version(m, folder):
    """What the program installed in a folder says its version is."""
    return m.wine(folder + r"\semafor.exe", "--version").strip()


def check_one_install(m, scope, folder, version):
    """One install for the scope, in `folder`, at `version`: its entry, its shortcut and its
    program; the scope's default folder is empty unless it is that one, and the other scope
    has no entry."""
    _, root, default, shortcut = SCOPES[scope]
    entry = m.registry(root, UNINSTALL_KEY)
    check(entry is not None, f"{scope}: no Apps & features entry")
    check(entry["InstallLocation"] == folder and entry["DisplayVersion"] == version,
          f"{scope}: the entry names {entry['InstallLocation']}, version "
          f"{entry['DisplayVersion']}; wanted {folder}, {version}")
    check(installed_version(m, folder) == f"semafor {version}",
          f"{scope}: the program in {folder} is {installed_version(m, folder)}")
    default = default.format(user=m.user)
    check(default == folder or not os.path.exists(m.unix(default)),
          f"{scope}: a second copy in {default}")
    # The file the shortcut names, in whichever form it keeps the path: the program.
    program = (folder + r"\semafor.exe").lower()
    target = m.info("shortcut", shortcut.format(user=m.user)).lower()
    check(target == program, f"{scope}: the shortcut starts {target}")
    other = "HKCU" if root == "HKLM" else "HKLM"
    check(m.registry(other, UNINSTALL_KEY) is None, f"{scope}: an entry in {other} too")
    return entry


# The installer's window title, as NSIS's English caption has it: with a space at its end.
INSTALLER = "semafor Setup "


def installer_page(m, button, timeout=60):
    """Waits for the installer's page with a button captioned `button`; returns its controls
    as (class, text) pairs. The window is first looked for on the X side: asked while a
    program is still making its window, FindWindow under Wine can wait on it for good."""
    deadline = time.time() + timeout
    while True:
        controls = []
        if m.has_window("^semafor Setup", visible_only=False):
            result = subprocess.run(["wine", m.tools.winprobe, "controls", INSTALLER, "1000"],
                                    env=m.env, capture_output=True, text=True, timeout=60)
            controls = [tuple(line.split("\t", 1)) for line in result.stdout.splitlines()
                        if "\t" in line]
            if ("Button", button) in controls:
                return controls
        check(time.time() < deadline, f"the installer never showed {button!r}: {controls}")
        time.sleep(0.3)


def double_click_upgrade(m, installer, folder):
    """The installer started as a double-click starts it, each page taken as it comes: the
    folder page offers the install's own folder. The last page starts semafor, as its box is
    ticked; it is closed again."""
    process = subprocess.Popen(["wine", installer], env=m.env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        installer_page(m, "&Next >")
        m.info("press", INSTALLER, "&Next >")
        controls = installer_page(m, "&Install")
        offered = [text for kind, text in controls if kind == "Edit"]
        check(offered == [folder], f"the folder page offers {offered}, not {folder}")
        required = [text for _, text in controls if text.startswith("Space required: ")]
        m.info("press", INSTALLER, "&Install")
        installer_page(m, "&Finish", timeout=120)
        m.info("press", INSTALLER, "&Finish")
        check(process.wait(timeout=60) == 0, "the installer did not end cleanly")
    finally:
        if process.poll() is None:
            process.kill()
    # What the page said the install needs is what it takes, as its entry counts it.
    number, unit = required[0].split(": ")[1].split() if required else ("0", "KB")
    said = float(number) * {"KB": 1, "MB": 1024, "GB": 1024 * 1024}[unit]
    entry = m.registry("HKLM", UNINSTALL_KEY) or m.registry("HKCU", UNINSTALL_KEY)
    takes = entry["EstimatedSize"]
    check(abs(said - takes) <= takes * 0.02,
          f"the folder page said {required}, and the install takes {takes} KB")
    deadline = time.time() + 30
    while not m.has_window(f"^{TITLE}$", visible_only=False):
        check(time.time() < deadline, "the installer's last page did not start semafor")
        time.sleep(0.1)
    m.info("close", TITLE)
    while m.has_window(f"^{TITLE}$", visible_only=False):
        check(time.time() < deadline, "the program the installer started did not close")
        time.sleep(0.1)


def upgrades_in_place(m, previous, installer, version, scope, way):
    """The previous release installed into a folder of one's own, then this one run again
    without a folder, silently or by double-click: upgraded where it is."""
    switch, root, _, _ = SCOPES[scope]
    status = m.wine_status(previous, "/S", switch, *("/D=" + FOLDER).split())
    check(status == 0, f"{scope}: installing the previous release ended with status {status}")
    old = m.registry(root, UNINSTALL_KEY)["DisplayVersion"]
    if way == "silently":
        status = m.wine_status(installer, "/S")
        check(status == 0, f"{scope}: the upgrade ended with status {status}")
    else:
        double_click_upgrade(m, installer, FOLDER)
    entry = check_one_install(m, scope, FOLDER, version)
    return entry, f"{scope}: {old} in {FOLDER} upgraded {way} to {version} in place"


def stale_copy_uninstalled(m, entry, scope):
    """A copy of the install in another folder, whose uninstaller no entry names: run, it takes
    away that folder's files and nothing of the registered install."""
    _, root, _, shortcut = SCOPES[scope]
    stale = r"C:\Program Files\semafor-copy"
    shutil.copytree(m.unix(FOLDER), m.unix(stale))
    files = folder_state(m, FOLDER)
    status = m.wine_status(stale + r"\Uninstall.exe", "/S", *("_?=" + stale).split())
    check(status == 0, f"{scope}: the stale copy's uninstaller ended with status {status}")
    # Run in place, it may leave itself, for whoever waited for it to delete.
    left = os.listdir(m.unix(stale)) if os.path.exists(m.unix(stale)) else []
    check(left in ([], ["Uninstall.exe"]), f"{scope}: the stale copy's uninstaller left {left}")
    shutil.rmtree(m.unix(stale), ignore_errors=True)
    check(m.registry(root, UNINSTALL_KEY) == entry,
          f"{scope}: the stale copy's uninstaller changed the entry")
    check(os.path.exists(m.unix(shortcut.format(user=m.user))),
          f"{scope}: the stale copy's uninstaller took the shortcut")
    check(folder_state(m, FOLDER) == files, f"{scope}: the registered install lost files")
    return "a stale copy's uninstaller left the registered install whole"


def moves(m, installer, version, scope):
    """A folder given with /D=, unquoted as NSIS reads it or quoted whole as PowerShell passes
    it, moves the install there: one copy, one entry."""
    switch, root, _, _ = SCOPES[scope]
    said = []
    before = FOLDER
    for folder, arguments in ((r"C:\Programy\semafor", ["/D=C:\\Programy\\semafor"]),
                              (r"C:\Program Files\my apps\semafor",
                               ['/D=C:\\Program Files\\my apps\\semafor'])):
        # A list item with a space is quoted whole on the Windows command line.
        status = m.wine_status(installer, "/S", switch, *arguments)
        check(status == 0, f"{scope}: installing into {folder} ended with status {status}")
        check_one_install(m, scope, folder, version)
        check(not os.path.exists(m.unix(before)), f"{scope}: {before} is still there")
        said.append(folder)
        before = folder
    return m.registry(root, UNINSTALL_KEY), f"moved to {' and then '.join(said)} (quoted whole)"



def upgrade(m, args, scope):
    said = []
    entry, upgraded = upgrades_in_place(m, args.previous_installer, args.installer, args.version,
                                        scope, "silently")
    said.append(upgraded)
    said.append(stale_copy_uninstalled(m, entry, scope))
    entry, moved = moves(m, args.installer, args.version, scope)
    said.append(moved)
    uninstall(m, entry, SCOPES[scope][1])
    entry, upgraded = upgrades_in_place(m, args.previous_installer, args.installer, args.version,
                                        scope, "by double-click")
    said.append(upgraded)
    uninstall(m, entry, SCOPES[scope][1])
    return said


@cases()
def upgrade_per_machine(m, args):
    """The previous release upgraded in place silently and by double-click, a stale copy's
    uninstaller harmless, and moves by /D=, all per machine."""
    return upgrade(m, args, "per machine")


@cases()
def upgrade_per_user(m, args):
    """The same, per user."""
    return upgrade(m, args, "per user")


def run(args, case, settings):
    with Machine(args, copy_of=args.new_machine, **settings) as m:
        return case(m, args)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    options = ["installer", "previous_installer", "winprobe", "uiaprobe", "captions", "picture",
               "version", "new_machine"]
    for option in options:
        parser.add_argument("--" + option.replace("_", "-"))
    return cases.main(parser, options, run)


if __name__ == "__main__":
    sys.exit(main())
