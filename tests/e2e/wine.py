#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""The Windows package installed under Wine on one machine, and the program used there as a
Windows user would. The first case makes the machine in a folder and installs silently, the
last uninstalls and takes the machine away; each case between comes back to it, leaves it as
it found it, and fails on its own.

    wine.py --machine FOLDER --installer SETUP.exe --winprobe WINPROBE.exe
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

from harness.cases import Cases
from harness.checks import check
from harness.installs import SHORTCUT, UNINSTALL_KEY, folder_state, uninstall
from harness.probes import check_caption, read_ppm
from harness.signal import (BUTTONS, IDLE_DESCRIPTION, LAMP_NAMES, LIT_DESCRIPTIONS, PLACE,
                            SIZE, START_BUTTON, STOP_BUTTON)
from harness.watch import check_cycle, check_order, lamp_frozen_on, phases
from harness.wine import Machine

cases = Cases()


def install_entry(m):
    """The per-machine install's Apps & features entry."""
    entry = m.registry("HKLM", UNINSTALL_KEY)
    check(entry is not None, "no Apps & features entry: the installed case did not run")
    return entry


def start_installed(m):
    """The installed program, started from its Start-menu shortcut."""
    return m.start(m.info("shortcut", SHORTCUT))


@cases("setup")
def installed(m, args):
    """Installed silently: an Apps & features entry with icon and uninstaller, and a Start-menu
    shortcut to the program."""
    m.wine(args.installer, "/S", timeout=120)
    entry = m.registry("HKLM", UNINSTALL_KEY)
    check(entry is not None, "no Apps & features entry")
    check(entry.get("DisplayName") == "semafor", f"entry {entry}")
    check(entry.get("DisplayVersion") == args.version, f"entry {entry}")
    program = entry["InstallLocation"] + r"\semafor.exe"
    check(entry.get("DisplayIcon", "").lower() == (program + ",0").lower(), f"entry {entry}")
    target = m.info("shortcut", SHORTCUT)
    check(target.lower() == program.lower(), f"the shortcut starts {target}")
    files = folder_state(m, entry["InstallLocation"])
    return (f"installed silently into {entry['InstallLocation']} ({len(files)} files, "
            f"{sum(size for size, _ in files.values()):,} bytes): Apps & features entry "
            f"semafor {entry['DisplayVersion']} with icon and uninstaller, Start-menu shortcut "
            f"to {target}")


@cases()
def window_place(m, args):
    """The window rectangle at the window's place, the client area at its size."""
    app = start_installed(m)
    outer, client = m.outer, m.client
    check(outer[:2] == PLACE, f"window rectangle at {outer[:2]}, not {PLACE}")
    check(client[2:] == SIZE, f"client area {client[2:]}")
    check(m.close(app) == 0, "the program did not end cleanly")
    return (f"window rectangle at {outer[0]}, {outer[1]} ({outer[2] - outer[0]} x "
            f"{outer[3] - outer[1]}), client area {client[2]} x {client[3]}")


@cases()
def idle_picture(m, args):
    """The idle picture exact, and both captions whole in Tahoma, Windows' UI font."""
    folder = install_entry(m)["InstallLocation"]
    app = start_installed(m)
    shot = m.snap("idle")
    lit, _ = m.judge(shot, folder)
    check(lit is None, f"the idle window shows lamp {lit} lit")
    captions = m.unclipped_captions(folder)
    check(captions["Button1"][0] == "Tahoma", f"the captions ask for {captions}, not Tahoma, "
          "Windows' UI font under Wine")
    inks = [check_caption(shot, name, button, captions) for name, button in BUTTONS.items()]
    check(m.close(app) == 0, "the program did not end cleanly")
    return "idle picture exact, pixel for pixel; " + ", ".join(inks)


def image_description(tree):
    """The full description of the one image named "Semafor" in a UI Automation tree."""
    images = [element for element in tree if element[1:3] == ("image", "Semafor")]
    check(len(images) == 1, f"images named Semafor: {images}")
    return images[0][3]


@cases()
def accessibility_tree(m, args):
    """The window, its two buttons and the image, as a screen reader is given them."""
    app = start_installed(m)
    tree = m.accessibility_tree()
    check(tree and tree[0][:3] == ("0", "window", "Form1"), f"the window is {tree[:1]}")
    children = {element[1:3] for element in tree if element[0] == "1"}
    wanted = {("button", "Spustiť semafor"), ("button", "Zastaviť semafor"), ("image", "Semafor")}
    check(wanted <= children, f"the window holds {sorted(children)}")
    check(image_description(tree) == IDLE_DESCRIPTION,
          f"the idle image is described as {image_description(tree)!r}")
    check(m.close(app) == 0, "the program did not end cleanly")
    return (f"UI Automation: window \"Form1\", buttons \"Spustiť semafor\" and \"Zastaviť "
            f"semafor\", image \"Semafor\" with the full description \"{IDLE_DESCRIPTION}\"")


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
def title_bar_icon(m, args):
    app = start_installed(m)
    at = title_bar_shows(m.snap("window", whole_window=True), args.icon)
    check(at is not None, "the title bar does not show the program's icon")
    check(m.close(app) == 0, "the program did not end cleanly")
    return f"the title bar shows the program's 16-pixel icon at {at[0]}, {at[1]}"


@cases()
def cycle(m, args):
    """Start runs the cycle; stop freezes it, described as it stands, and told; start again
    continues with the next lamp; closed while it runs, the program ends cleanly."""
    app = start_installed(m)
    said = []
    listener, no_notifications = m.listen(8000)
    said.append("Start: " + check_cycle(m))
    m.click(STOP_BUTTON)
    stopped_on = lamp_frozen_on(m, "Stop")
    described = image_description(m.accessibility_tree())
    check(described == LIT_DESCRIPTIONS[stopped_on],
          f"frozen on {LAMP_NAMES[stopped_on]}, the image is described as {described!r}")
    if listener:
        told = [line.split("\t") for line in listener.communicate(timeout=60)[0].splitlines()]
        check(len(told) >= 2 and told[0][2] == LIT_DESCRIPTIONS[0]
              and told[-1][2] == LIT_DESCRIPTIONS[stopped_on], f"notifications {told}")
        said.append(f"UI Automation notifications: {told[0][2]!r} at the start, "
                    f"{told[-1][2]!r} last")
    else:
        said.append(f"UI Automation notifications cannot be subscribed to here "
                    f"({no_notifications}); tst_uia checks them at Qt's call")
    watcher = m.changes(1)
    m.click(START_BUTTON)
    lit = phases(watcher.readings())
    check_order(lit, stopped_on)
    said.append(f"Stop: frozen on {LAMP_NAMES[stopped_on]} for 1.2 s, described as "
                f"{described!r}; Start again: {LAMP_NAMES[lit[0]]} next")
    time.sleep(0.45)
    status = m.close(app)
    check(status == 0, f"closed mid-cycle: exit status {status}")
    said.append("closed mid-cycle: exit status 0")
    return said


@cases()
def keyboard(m, args):
    """Space right after the start, with the desktop focused as a user leaves it; Tab, Enter
    stops; Shift+Tab, Enter starts again."""
    app = start_installed(m)
    desktop = subprocess.run(["xdotool", "search", "--name", "Wine desktop"], env=m.env,
                             check=True, capture_output=True, text=True).stdout.split()[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", desktop], env=m.env, check=True)
    watcher = m.changes(2)
    m.keys("space")
    lit = phases(watcher.readings())
    check_order(lit)
    m.keys("Tab", "Return")
    stopped_on = lamp_frozen_on(m, "Tab, Enter")
    watcher = m.changes(1)
    m.keys("shift+Tab", "Return")
    check_order(phases(watcher.readings()), stopped_on)
    status = m.close(app)
    check(status == 0, f"exit status {status}")
    return (f"Space right after the start: {len(lit)} changes; Tab, Enter: stopped; "
            "Shift+Tab, Enter: started again; closed: exit status 0")


@cases()
def refused_while_running(m, args):
    """With semafor running from the folder, neither a silent install over it nor a silent
    uninstall changes anything; both end with status 2, and the entry stays."""
    entry = install_entry(m)
    before = folder_state(m, entry["InstallLocation"])
    app = m.start(entry["InstallLocation"] + r"\semafor.exe")
    status = m.wine_status(args.installer, "/S")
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
    check(m.close(app) == 0, "the program did not end cleanly")
    return (f"with semafor running: install over it and uninstall both end with status 2, "
            f"{len(before)} files, the entry and the shortcut untouched")


@cases()
def install_again(m, args):
    """Installed again over the installed copy, as an upgrade in place."""
    entry = install_entry(m)
    status = m.wine_status(args.installer, "/S")
    check(status == 0, f"installing over the installed copy ended with status {status}")
    check(m.registry("HKLM", UNINSTALL_KEY) == entry, "installing again changed the entry")
    return "installed again over the installed copy: status 0, the same entry"


@cases()
def side_by_side(m, args):
    """A per-user install beside the per-machine one: told apart in Apps & features, and its
    uninstaller, run without a switch, takes away its own install and nothing of the other."""
    machine_entry = install_entry(m)
    machine_files = folder_state(m, machine_entry["InstallLocation"])
    status = m.wine_status(args.installer, "/S", "/CurrentUser")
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
def uninstalled(m, args):
    uninstall(m, install_entry(m), "HKLM")
    check(not os.path.exists(m.unix(SHORTCUT)), "the Start-menu shortcut is still there")
    return "uninstalled silently and waited for: no file, shortcut or registry key left"


def run(args, case, _):
    if case is installed:
        shutil.rmtree(args.machine, ignore_errors=True)
    try:
        with Machine(args, prefix=args.machine) as m:
            return case(m, args)
    finally:
        if case is uninstalled:
            shutil.rmtree(args.machine, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    options = ["machine", "installer", "winprobe", "uiaprobe", "captions", "picture", "icon",
               "version"]
    for option in options:
        parser.add_argument("--" + option)
    return cases.main(parser, options, run)


if __name__ == "__main__":
    sys.exit(main())
