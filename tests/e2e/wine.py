#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""The Windows package installed under Wine on one machine, and the program used there as a
Windows user would. The first case copies a new machine into a folder and installs silently,
the last uninstalls and takes the machine away; each case between comes back to it, leaves it as
it found it, and fails on its own.

    wine.py --machine FOLDER --new-machine FOLDER --installer SETUP.exe --winprobe WINPROBE.exe
            --uiaprobe UIAPROBE.exe --captions CAPTIONS.exe --picture PICTURE.exe
            --icon ICON16.png --version X.Y.Z CASE
    wine.py --list
"""
import argparse
import os
import shutil
import subprocess
import sys
import time

from harness import behaviours
from harness.cases import Cases
from harness.checks import check
from harness.installs import SHORTCUT, UNINSTALL_KEY, folder_state, uninstall
from harness.probes import read_ppm
from harness.signal import (IDLE_DESCRIPTION, IMAGE_NAME, LAMP_NAMES, LIT_DESCRIPTIONS,
                            PERIOD_MS, START_BUTTON, START_NAME, STOP_NAME, WINDOW_NAME)
from harness.watch import run_then_stop
from harness.wine import Machine

cases = Cases()


def install_entry(m):
    """The per-machine install's Apps & features entry."""
    entry = m.registry("HKLM", UNINSTALL_KEY)
    check(entry is not None, "no Apps & features entry: the installed case did not run")
    return entry


@cases("setup")
def installed(m):
    """Installed silently: an Apps & features entry with icon and uninstaller, and a Start-menu
    shortcut to the program."""
    m.wine(m.tools.installer, "/S", timeout=120)
    entry = m.registry("HKLM", UNINSTALL_KEY)
    check(entry is not None, "no Apps & features entry")
    check(entry.get("DisplayName") == "semafor", f"entry {entry}")
    check(entry.get("DisplayVersion") == m.tools.version, f"entry {entry}")
    program = entry["InstallLocation"] + r"\semafor.exe"
    check(entry.get("DisplayIcon", "").lower() == (program + ",0").lower(), f"entry {entry}")
    target = m.info("shortcut", SHORTCUT)
    check(target.lower() == program.lower(), f"the shortcut starts {target}")
    files = folder_state(m, entry["InstallLocation"])
    return (f"installed silently into {entry['InstallLocation']} ({len(files)} files, "
            f"{sum(size for size, _ in files.values()):,} bytes): Apps & features entry "
            f"semafor {entry['DisplayVersion']} with icon and uninstaller, Start-menu shortcut "
            f"to {target}")


# Every case between comes back to the installed program, started from its shortcut.
cases.behaviours(behaviours.ALL)


def image_description(tree):
    """The full description of the one image named as the signal's image in a UI Automation
    tree."""
    images = [element for element in tree if element[1:3] == ("image", IMAGE_NAME)]
    check(len(images) == 1, f"images named {IMAGE_NAME}: {images}")
    return images[0][3]


@cases()
def accessibility_tree(m):
    """The window, its two buttons and the image, as a screen reader is given them."""
    m.show()
    tree = m.accessibility_tree()
    check(tree and tree[0][:3] == ("0", "window", WINDOW_NAME), f"the window is {tree[:1]}")
    children = {element[1:3] for element in tree if element[0] == "1"}
    wanted = {("button", START_NAME), ("button", STOP_NAME), ("image", IMAGE_NAME)}
    check(wanted <= children, f"the window holds {sorted(children)}")
    check(image_description(tree) == IDLE_DESCRIPTION,
          f"the idle image is described as {image_description(tree)!r}")
    check(m.close().status == 0, "the program did not end cleanly")
    return (f"UI Automation: window {WINDOW_NAME!r}, buttons {START_NAME!r} and {STOP_NAME!r}, "
            f"image {IMAGE_NAME!r} with the full description {IDLE_DESCRIPTION!r}")


def title_bar_shows(snapshot, icon_png):
    """Where the window's title bar shows the 16-pixel icon, pixel for pixel where it is
    opaque, or None."""
    width, _, pixels = read_ppm(snapshot)
    rgba = subprocess.run(["convert", icon_png, "-depth", "8", "rgba:-"], check=True,
                          capture_output=True).stdout
    opaque = [(i % 16, i // 16, rgba[i * 4:i * 4 + 3]) for i in range(256) if rgba[i * 4 + 3] == 255]
    check(len(opaque) > 64, f"{icon_png} has hardly any opaque pixels")
    for top in range(0, 12):
        for left in range(0, 16):
            if all(pixels[((top + y) * width + left + x) * 3:((top + y) * width + left + x) * 3 + 3]
                   == colour for x, y, colour in opaque):
                return (left, top)
    return None


@cases()
def title_bar_icon(m):
    m.show()
    at = title_bar_shows(m.snap("window", whole_window=True), m.tools.icon)
    check(at is not None, "the title bar does not show the program's icon")
    check(m.close().status == 0, "the program did not end cleanly")
    return f"the title bar shows the program's 16-pixel icon at {at[0]}, {at[1]}"


@cases()
def described_when_stopped(m):
    """Stopped, the image is described as the signal stands; closed while the signal runs
    again, the program ends cleanly."""
    m.show()
    stopped_on = run_then_stop(m)
    described = image_description(m.accessibility_tree())
    check(described == LIT_DESCRIPTIONS[stopped_on],
          f"frozen on {LAMP_NAMES[stopped_on]}, the image is described as {described!r}")
    m.click(START_BUTTON)
    time.sleep(1.5 * PERIOD_MS / 1000)
    status = m.close().status
    check(status == 0, f"closed mid-cycle: exit status {status}")
    return (f"frozen on {LAMP_NAMES[stopped_on]}, described as {described!r}; closed "
            "mid-cycle: exit status 0")


@cases()
def notifications(m):
    """What UI Automation tells a screen reader: the lamp lit at the start first, and the lamp
    the signal stops on last."""
    m.show()
    listener = m.listen(8000)
    stopped_on = run_then_stop(m)
    told = [line.split("\t") for line in listener.communicate(timeout=60)[0].splitlines()]
    check(len(told) >= 2 and told[0][2] == LIT_DESCRIPTIONS[0]
          and told[-1][2] == LIT_DESCRIPTIONS[stopped_on], f"notifications {told}")
    check(m.close().status == 0, "the program did not end cleanly")
    return f"UI Automation notifications: {told[0][2]!r} at the start, {told[-1][2]!r} last"


@cases()
def refused_while_running(m):
    """With semafor running from the folder, neither a silent install over it nor a silent
    uninstall changes anything; both end with status 2, and the entry stays."""
    entry = install_entry(m)
    before = folder_state(m, entry["InstallLocation"])
    app = m.start(entry["InstallLocation"] + r"\semafor.exe")
    status = m.wine_status(m.tools.installer, "/S")
    check(status == 2, f"installing over the running program ended with status {status}")
    check(folder_state(m, entry["InstallLocation"]) == before,
          "installing over the running program changed its files")
    uninstaller = entry["InstallLocation"] + "\\Uninstall.exe"
    status = m.wine_status(uninstaller, "/S", *("_?=" + entry["InstallLocation"]).split())
    check(status == 2, f"uninstalling the running program ended with status {status}")
    check(folder_state(m, entry["InstallLocation"]) == before,
          "uninstalling the running program changed its files")
    check(m.registry("HKLM", UNINSTALL_KEY) == entry, "the entry changed")
    check(os.path.exists(m.unix(SHORTCUT)), "the shortcut is gone")
    check(m.close().status == 0, "the program did not end cleanly")
    return (f"with semafor running: install over it and uninstall both end with status 2, "
            f"{len(before)} files, the entry and the shortcut untouched")


@cases()
def install_again(m):
    """Installed again over the installed copy, as an upgrade in place."""
    entry = install_entry(m)
    status = m.wine_status(m.tools.installer, "/S")
    check(status == 0, f"installing over the installed copy ended with status {status}")
    check(m.registry("HKLM", UNINSTALL_KEY) == entry, "installing again changed the entry")
    return "installed again over the installed copy: status 0, the same entry"


@cases()
def side_by_side(m):
    """A per-user install beside the per-machine one: told apart in Apps & features, and its
    uninstaller, run without a switch, takes away its own install and nothing of the other."""
    machine_entry = install_entry(m)
    machine_files = folder_state(m, machine_entry["InstallLocation"])
    status = m.wine_status(m.tools.installer, "/S", "/CurrentUser")
    check(status == 0, f"the per-user install ended with status {status}")
    entry = m.registry("HKCU", UNINSTALL_KEY)
    check(entry is not None, "no per-user Apps & features entry")
    check(entry.get("DisplayName") == "semafor (User)", f"per-user entry {entry}")
    folder = entry["InstallLocation"]
    check(os.path.exists(os.path.join(m.unix(folder), "semafor.exe")),
          f"nothing installed in {folder}")
    check(m.registry("HKLM", UNINSTALL_KEY) == machine_entry,
          "the per-user install changed the per-machine entry")
    user_shortcut = m.unix(r"C:\users\%s\AppData\Roaming\Microsoft\Windows\Start Menu\Programs"
                           r"\semafor.lnk" % m.user)
    check(os.path.exists(user_shortcut), f"no per-user shortcut {user_shortcut}")
    # As a double-click starts it: no switch, so NSIS runs a copy of it and returns at once.
    status = m.wine_status(m.unix(folder + r"\Uninstall.exe"), "/S")
    check(status == 0, f"the per-user uninstaller ended with status {status}")
    deadline = time.time() + 30
    while os.path.exists(m.unix(folder)) and time.time() < deadline:
        time.sleep(0.2)
    check(not os.path.exists(m.unix(folder)), f"{folder} is still there")
    check(m.registry("HKCU", UNINSTALL_KEY) is None, "the per-user entry is still there")
    check(not os.path.exists(user_shortcut), "the per-user shortcut is still there")
    check(m.registry("HKLM", UNINSTALL_KEY) == machine_entry, "the per-machine entry changed")
    check(folder_state(m, machine_entry["InstallLocation"]) == machine_files,
          "the per-machine install lost files")
    check(os.path.exists(m.unix(SHORTCUT)), "the per-machine shortcut is gone")
    return (f"per user into {folder} as \"semafor (User)\" beside \"semafor\"; its "
            "uninstaller, run without a switch, left the per-machine install whole")


@cases("cleanup")
def uninstalled(m):
    uninstall(m, install_entry(m), "HKLM")
    check(not os.path.exists(m.unix(SHORTCUT)), "the Start-menu shortcut is still there")
    return "uninstalled silently and waited for: no file, shortcut or registry key left"


def run(args, case, _):
    new = None
    if case is installed:
        shutil.rmtree(args.machine, ignore_errors=True)
        new = args.new_machine
    try:
        with Machine(args, prefix=args.machine, copy_of=new) as m:
            said = case(m)
            # The next case comes back to this machine: the program ends as a user ends it.
            if m.app and m.app.poll() is None:
                check(m.close().status == 0, "the program did not end cleanly")
            return said
    finally:
        if case is uninstalled:
            shutil.rmtree(args.machine, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    options = ["machine", "new_machine", "installer", "winprobe", "uiaprobe", "captions",
               "picture", "icon", "version"]
    for option in options:
        parser.add_argument("--" + option.replace("_", "-"))
    return cases.main(parser, options, run)


if __name__ == "__main__":
    sys.exit(main())
