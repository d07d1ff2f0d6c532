#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""Installs the Windows package under Wine and uses the program as a Windows user would, in
a Wine virtual desktop (where Wine draws Windows frames) on an Xvfb of its own: xdotool for
the mouse and keyboard, wininfo.exe (Win32 only) to read the screen and the window rectangle
and to close the window as its close button does, and uiainfo.exe to read it through UI
Automation, as a Windows screen reader does.

    wine_e2e.py --installer SETUP.exe --wininfo WININFO.exe --uiainfo UIAINFO.exe
                --icon ICON16.png --version X.Y.Z [--pictures DIR]

With --pictures, the window as the user sees it there is also written to DIR/windows.png
(idle) and DIR/windows-running.png (stopped with a lamp lit).

Every step prints what it saw; the first that fails ends the run with status 1.
"""
import argparse
import getpass
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unicodedata

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from e2e import (BUTTON1, BUTTON2, CHANGES_TIMEOUT_MS, DESCRIPTION_IDLE, DESCRIPTIONS, IDLE,  # noqa: E402
                 LAMPS, NAMES, PLACE, SIZE, check, check_caption, check_cycle, check_frozen,
                 check_order, Failure, now_ms, phases, read_captions, read_ppm,
                 scaled_picture_mismatch, start_xvfb, Watch)


UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\semafor"
SHORTCUT = r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs\semafor.lnk"


class Machine:
    """A fresh Wine prefix, as a new Windows machine, showing a virtual desktop on an Xvfb."""

    def __init__(self, wininfo, uiainfo=None, dpi=96, captions=None):
        self.wininfo, self.uiainfo, self.dpi, self.captions = wininfo, uiainfo, dpi, captions
        self.prefix = tempfile.mkdtemp(prefix="semafor-wine-")
        self.xvfb = None
        self.programs = []
        # Wine names the user's folder after the user on this side.
        self.user = getpass.getuser()

    def __enter__(self):
        self.xvfb, display = start_xvfb()
        self.env = dict(os.environ, DISPLAY=display, WINEPREFIX=self.prefix, WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=")
        self.env.pop("WAYLAND_DISPLAY", None)
        self.wine("wineboot", "--init", timeout=180)
        # Every program shows in one desktop window, drawn with Windows frames.
        self.wine("reg", "add", r"HKCU\Software\Wine\Explorer", "/v", "Desktop", "/d", "Default",
                  "/f")
        self.wine("reg", "add", r"HKCU\Software\Wine\Explorer\Desktops", "/v", "Default", "/d",
                  "1280x1024", "/f")
        # Windows' UI font and the frame's button glyphs (Marlett) are on every Windows; Wine
        # carries its own, installed here as Windows has them, so that programs enumerating
        # the fonts find them. Wine 10 lists its own fonts as external ones, and at each start
        # takes every external font's name out of the Windows list before it adds again those
        # still outside the Windows folder: these are inside it now, so their names would go.
        # They are no longer external.
        fonts = os.path.join(self.prefix, "drive_c", "windows", "Fonts")
        for name, face in (("tahoma.ttf", "Tahoma"), ("tahomabd.ttf", "Tahoma Bold"),
                           ("marlett.ttf", "Marlett")):
            source = os.path.join("/usr/share/wine/fonts", name)
            if os.path.exists(source):
                shutil.copy(source, fonts)
                self.wine("reg", "add", r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts",
                          "/v", f"{face} (TrueType)", "/d", name, "/f")
                self.wine("reg", "delete", r"HKCU\Software\Wine\Fonts\External Fonts", "/v",
                          f"{face} (TrueType)", "/f", check_status=False)
        if self.dpi != 96:
            self.wine("reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t",
                      "REG_DWORD", "/d", str(self.dpi), "/f")
        # Settled as a machine is after a restart: the next program starts the desktop.
        subprocess.run(["wineserver", "-k"], env=self.env, check=False)
        subprocess.run(["wineserver", "-w"], env=self.env, check=False)
        return self

    def __exit__(self, *exc):
        for program in self.programs:
            if program.poll() is None:
                program.kill()
                program.wait()
        subprocess.run(["wineserver", "-k"], env=self.env, check=False)
        if self.xvfb:
            self.xvfb.kill()
            self.xvfb.wait()
        shutil.rmtree(self.prefix, ignore_errors=True)

    def wine(self, *args, timeout=60, check_status=True):
        result = subprocess.run(["wine", *args], env=self.env, capture_output=True, text=True,
                                timeout=timeout)
        if check_status and result.returncode != 0:
            raise Failure(f"wine {' '.join(args)}: status {result.returncode}: {result.stderr}")
        return result.stdout

    def wine_status(self, *args, timeout=120):
        """Runs a Windows program to its end and gives its exit status."""
        return subprocess.run(["wine", *args], env=self.env, capture_output=True,
                              timeout=timeout).returncode

    def info(self, *args):
        return self.wine(self.wininfo, *args).strip()

    def accessibility_tree(self):
        """The window as UI Automation gives it to a screen reader: (depth, control type, name,
        full description, help text) for each element, the window first."""
        return [tuple(line.split("\t")) for line in
                self.wine(self.uiainfo, "tree", "Form1", "5000").splitlines()]

    def listen(self, duration_ms):
        """Subscribes to the window's UI Automation notifications; returns the running client,
        or None with the reason where UI Automation cannot subscribe to them."""
        listener = subprocess.Popen(["wine", self.uiainfo, "listen", "Form1", str(duration_ms)],
                                    env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                    text=True)
        if listener.stdout.readline().strip() == "listening":
            return listener, None
        _, errors = listener.communicate(timeout=60)
        return None, errors.strip().splitlines()[-1] if errors.strip() else "no answer"

    def unclipped_captions(self, folder):
        """The captions probe, run in this prefix with the Qt installed in `folder`, as the
        program there runs."""
        out = tempfile.mkdtemp(dir=self.prefix)
        env = dict(self.env, WINEPATH=folder, WINEQT_PLUGIN_PATH=folder)
        result = subprocess.run(["wine", self.captions, "Z:" + out.replace("/", "\\")], env=env,
                                capture_output=True, text=True, timeout=60)
        check(result.returncode == 0, f"the captions probe ended with status "
              f"{result.returncode}: {result.stderr}")
        return read_captions(out, result.stdout)

    def unix(self, windows_path):
        return subprocess.run(["winepath", "-u", windows_path], env=self.env, check=True,
                              capture_output=True, text=True).stdout.strip()

    def registry(self, root, key):
        """The string and number values under a registry key, or None where there is no such
        key. Read from an export, which is UTF-16: what reg query prints is in the console's
        code page, which has no "ť"."""
        export = os.path.join(self.prefix, "export.reg")
        result = subprocess.run(["wine", "reg", "export", f"{root}\\{key}",
                                 "Z:" + export.replace("/", "\\"), "/y"],
                                env=self.env, capture_output=True, timeout=60)
        if result.returncode != 0:
            return None
        with open(export, encoding="utf-16") as file:
            text = file.read()
        os.remove(export)
        values = {}
        for name, value in re.findall(r'^"([^"]+)"=(.*)$', text, re.MULTILINE):
            if value.startswith('"'):
                values[name] = value[1:-1].replace('\\"', '"').replace("\\\\", "\\")
            elif value.startswith("dword:"):
                values[name] = int(value[6:], 16)
        return values

    def start(self, program):
        process = subprocess.Popen(["wine", program], env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, text=True)
        self.programs.append(process)
        # Asked while the program is still making its window, FindWindow under Wine can wait on
        # it for good; the X side tells when the window is there without asking the program.
        deadline = time.time() + 30
        while subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Form1$"],
                             env=self.env, capture_output=True).returncode != 0:
            if process.poll() is not None:
                raise Failure(f"the program ended: {process.stderr.read()}")
            check(time.time() < deadline, "no window appeared")
            time.sleep(0.05)
        # The lamps' centres on the screen's own pixels.
        scale = self.dpi / 96
        self.info("wait-frame", "Form1", "20000",
                  *(f"{round(x * scale)},{round(y * scale)}={colour}"
                    for (x, y), colour in zip(LAMPS, IDLE)))
        words = self.info("find", "Form1", "1000").split()
        self.outer = tuple(int(v) for v in words[1:5])
        self.client = tuple(int(v) for v in words[6:10])
        return process

    def click(self, button):
        x, y, width, height = button
        at = now_ms()
        subprocess.run(["xdotool", "mousemove", str(self.client[0] + x + width // 2),
                        str(self.client[1] + y + height // 2), "click", "1"],
                       env=self.env, check=True)
        return at

    def watch(self, duration_ms):
        return Watch(["wine", self.wininfo, "watch", "Form1", str(duration_ms),
                      *(f"{x},{y}" for x, y in LAMPS)], self.env)

    def changes(self, count):
        return Watch(["wine", self.wininfo, "changes", "Form1", str(count),
                      str(CHANGES_TIMEOUT_MS), *(f"{x},{y}" for x, y in LAMPS)], self.env)

    def close(self, process):
        self.info("close", "Form1")
        try:
            return process.wait(timeout=15)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end after being closed")


def image_description(tree):
    """The full description of the one image named "Semafor" in a UI Automation tree."""
    images = [element for element in tree if element[1:3] == ("image", "Semafor")]
    check(len(images) == 1, f"images named Semafor: {images}")
    return images[0][3]


def check_accessibility_tree(tree):
    """The window, its two buttons and the image, as a screen reader is given them."""
    check(tree and tree[0][:3] == ("0", "window", "Form1"), f"the window is {tree[:1]}")
    children = {element[1:3] for element in tree if element[0] == "1"}
    wanted = {("button", "Spustiť semafor"), ("button", "Zastaviť semafor"), ("image", "Semafor")}
    check(wanted <= children, f"the window holds {sorted(children)}")
    return (f"window \"Form1\", buttons \"Spustiť semafor\" and \"Zastaviť semafor\", image "
            f"\"Semafor\" with the full description \"{image_description(tree)}\"")


def title_bar_shows(snapshot, icon_png):
    """Whether the window's title bar shows the 16-pixel icon, pixel for pixel where it is
    opaque."""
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


def folder_state(m, folder):
    """Each file under an installed folder with its size and time: what an install or an
    uninstall changes."""
    top = m.unix(folder)
    state = {}
    for base, _, names in os.walk(top):
        for name in names:
            info = os.stat(os.path.join(base, name))
            state[os.path.relpath(os.path.join(base, name), top)] = (info.st_size, info.st_mtime)
    return state


def uninstall(m, entry, root):
    """Uninstalls silently the documented way that can be waited for: the uninstaller run in
    place, which when it ends has taken away everything but itself, and is then deleted."""
    folder = entry["InstallLocation"]
    uninstaller = folder + "\\Uninstall.exe"
    check(entry["QuietUninstallString"] == f'"{uninstaller}" /S',
          f"silent uninstall command {entry['QuietUninstallString']}")
    status = m.wine_status(uninstaller, "/S", *("_?=" + folder).split())
    check(status == 0, f"the silent uninstaller ended with status {status}")
    # Wine may let it delete itself too, and then its folder.
    left = os.listdir(m.unix(folder)) if os.path.exists(m.unix(folder)) else []
    check(left in ([], ["Uninstall.exe"]),
          f"when the uninstaller had ended, {folder} held {left}")
    check(m.registry(root, UNINSTALL_KEY) is None, "the Apps & features entry is still there")
    shutil.rmtree(m.unix(folder), ignore_errors=True)


def refuse_while_running(m, installer, entry):
    """With semafor running from the folder, neither a silent install over it nor a silent
    uninstall changes anything; both end with status 2, and the entry stays."""
    before = folder_state(m, entry["InstallLocation"])
    app = m.start(entry["InstallLocation"] + r"\semafor.exe")
    status = m.wine_status(installer, "/S")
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


def side_by_side(m, installer, machine_entry):
    """A per-user install beside the per-machine one: told apart in Apps & features, and its
    uninstaller, run without a switch, takes away its own install and nothing of the other."""
    machine_files = folder_state(m, machine_entry["InstallLocation"])
    status = m.wine_status(installer, "/S", "/CurrentUser")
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


FOLDER = "C:\\Programy a hry\\Semafor ťž"


def custom_folder_at_high_dpi(m, installer):
    """At 144 dots an inch on a 1280 x 1024 desktop, where the window does not fit at its
    place: installed silently into a folder with spaces and Slovak letters given with /D=,
    started from there, whole on the desktop with both captions whole, and uninstalled."""
    # As typed in a console: /D= last, unquoted though the folder has spaces, as NSIS wants it.
    status = m.wine_status(installer, "/S", *("/D=" + FOLDER).split())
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
    shot = os.path.join(m.prefix, "dense.ppm")
    inks = []
    for name, button, other in (("Button2", BUTTON2, None), ("Button1", BUTTON1, "Tab")):
        if other:
            # The focused button carries a dotted frame; the other one is read.
            subprocess.run(["xdotool", "key", other], env=m.env, check=True)
            time.sleep(0.3)
        m.info("snap", "Form1", "Z:" + shot.replace("/", "\\"))
        inks.append(f"{name} at 144 dpi: "
                    + check_caption(shot, name, button, m.unclipped_captions(FOLDER), 1.5))
    check(m.close(app) == 0, "the program did not end cleanly")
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


def ansi(text):
    """Text as Windows' best fit puts it into the Western ANSI code page: a letter it lacks
    loses its accent."""
    def fit(letter):
        try:
            return letter.encode("cp1252").decode("cp1252")
        except UnicodeEncodeError:
            return unicodedata.normalize("NFKD", letter)[0]
    return "".join(fit(letter) for letter in text)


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
    # Read back under Wine, a shortcut's path has its letters in the ANSI code page only, as
    # Windows fits others in ("ť" as "t"); the rest must be the program's.
    program = (folder + r"\semafor.exe").lower()
    target = m.info("shortcut", shortcut.format(user=m.user)).lower()
    check(target in (program, ansi(program)), f"{scope}: the shortcut starts {target}")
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
        if subprocess.run(["xdotool", "search", "--name", "^semafor Setup"], env=m.env,
                          capture_output=True).returncode == 0:
            result = subprocess.run(["wine", m.wininfo, "controls", INSTALLER, "1000"],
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
        m.info("press", INSTALLER, "&Install")
        installer_page(m, "&Finish", timeout=120)
        m.info("press", INSTALLER, "&Finish")
        check(process.wait(timeout=60) == 0, "the installer did not end cleanly")
    finally:
        if process.poll() is None:
            process.kill()
    deadline = time.time() + 30
    while subprocess.run(["xdotool", "search", "--name", "^Form1$"], env=m.env,
                         capture_output=True).returncode != 0:
        check(time.time() < deadline, "the installer's last page did not start semafor")
        time.sleep(0.1)
    m.info("close", "Form1")
    while subprocess.run(["xdotool", "search", "--name", "^Form1$"], env=m.env,
                         capture_output=True).returncode == 0:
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


def upgrade(args):
    steps = []
    with Machine(args.wininfo) as m:
        for scope in SCOPES:
            entry, said = upgrades_in_place(m, args.previous_installer, args.installer,
                                            args.version, scope, "silently")
            said += "; " + stale_copy_uninstalled(m, entry, scope)
            entry, moved = moves(m, args.installer, args.version, scope)
            said += "; " + moved
            uninstall(m, entry, SCOPES[scope][1])
            steps.append(said)
            print(said, flush=True)
            entry, said = upgrades_in_place(m, args.previous_installer, args.installer,
                                            args.version, scope, "by double-click")
            uninstall(m, entry, SCOPES[scope][1])
            steps.append(said)
            print(said, flush=True)
    return steps


def run(args):
    steps = []

    def step(text):
        steps.append(text)
        print(text, flush=True)

    with Machine(args.wininfo, args.uiainfo, captions=args.captions) as m:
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
        step(f"installed silently into {entry['InstallLocation']} ({len(files)} files, "
             f"{sum(size for size, _ in files.values()):,} bytes): Apps & features entry "
             f"semafor {entry['DisplayVersion']} with icon and uninstaller, Start-menu shortcut "
             f"to {target}")

        app = m.start(target)
        outer, client = m.outer, m.client
        check(outer[:2] == PLACE, f"window rectangle at {outer[:2]}, not {PLACE}")
        check(client[2:] == SIZE, f"client area {client[2:]}")
        step(f"window rectangle at {outer[0]}, {outer[1]} ({outer[2] - outer[0]} x "
             f"{outer[3] - outer[1]}), client area {client[2]} x {client[3]}")

        runtime = m.prefix
        shot = os.path.join(runtime, "idle.ppm")
        m.info("snap", "Form1", "Z:" + shot.replace("/", "\\"))
        mismatch = scaled_picture_mismatch(shot, 1, None)
        check(mismatch is None, f"the idle picture: {mismatch}")
        captions = m.unclipped_captions(entry["InstallLocation"])
        check(captions["Button1"][0] == "Tahoma", f"the captions ask for {captions}, not Tahoma, "
              "Windows' UI font under Wine")
        inks = [check_caption(shot, name, button, captions)
                for name, button in (("Button1", BUTTON1), ("Button2", BUTTON2))]
        step("idle picture exact, pixel for pixel; " + ", ".join(inks))

        tree = m.accessibility_tree()
        check(image_description(tree) == DESCRIPTION_IDLE,
              f"the idle image is described as {image_description(tree)!r}")
        step("UI Automation: " + check_accessibility_tree(tree))

        frame = os.path.join(runtime, "window.ppm")
        m.info("snap-window", "Form1", "Z:" + frame.replace("/", "\\"))
        at = title_bar_shows(frame, args.icon)
        check(at is not None, "the title bar does not show the program's icon")
        step(f"the title bar shows the program's 16-pixel icon at {at[0]}, {at[1]}")
        if args.pictures:
            subprocess.run(["convert", frame, "-strip", os.path.join(args.pictures, "windows.png")],
                           check=True)

        listener, no_notifications = m.listen(8000)
        step("Start: " + check_cycle(m))

        m.click(BUTTON2)
        frozen = check_frozen(m, "Stop")
        described = image_description(m.accessibility_tree())
        check(described == DESCRIPTIONS[frozen],
              f"frozen on {NAMES[frozen]}, the image is described as {described!r}")
        if listener:
            told = [line.split("\t") for line in listener.communicate(timeout=60)[0].splitlines()]
            check(len(told) >= 2 and told[0][2] == DESCRIPTIONS[0]
                  and told[-1][2] == DESCRIPTIONS[frozen], f"notifications {told}")
            step(f"UI Automation notifications: {told[0][2]!r} at the start, "
                 f"{told[-1][2]!r} last")
        else:
            step(f"UI Automation notifications cannot be subscribed to here ({no_notifications}); "
                 "tst_uia checks them at Qt's call")
        watcher = m.changes(1)
        m.click(BUTTON1)
        lit = phases(watcher.readings())
        check_order(lit, frozen)
        step(f"Stop: frozen on {NAMES[frozen]} for 1.2 s, described as {described!r}; "
             f"Start again: {NAMES[lit[0]]} next")

        if args.pictures:
            m.info("wait-frame", "Form1", "5000",
                   *(f"{x},{y}={colour}" for (x, y), colour in zip(LAMPS, [IDLE[0], "ffff00", IDLE[2]])))
            m.click(BUTTON2)
            m.watch(1200).readings()
            m.info("snap-window", "Form1", "Z:" + frame.replace("/", "\\"))
            subprocess.run(["convert", frame, "-strip",
                            os.path.join(args.pictures, "windows-running.png")], check=True)
            m.click(BUTTON1)

        time.sleep(0.45)
        status = m.close(app)
        check(status == 0, f"closed mid-cycle: exit status {status}")
        step("closed mid-cycle: exit status 0")

        app = m.start(target)
        desktop = subprocess.run(["xdotool", "search", "--name", "Wine desktop"], env=m.env,
                                 check=True, capture_output=True, text=True).stdout.split()[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", desktop], env=m.env, check=True)
        watcher = m.changes(2)
        subprocess.run(["xdotool", "key", "space"], env=m.env, check=True)
        lit = phases(watcher.readings())
        check_order(lit)
        subprocess.run(["xdotool", "key", "Tab", "Return"], env=m.env, check=True)
        frozen = check_frozen(m, "Tab, Enter")
        watcher = m.changes(1)
        subprocess.run(["xdotool", "key", "shift+Tab", "Return"], env=m.env, check=True)
        check_order(phases(watcher.readings()), frozen)
        status = m.close(app)
        check(status == 0, f"exit status {status}")
        step(f"Space right after the start: {len(lit)} changes; Tab, Enter: stopped; "
             "Shift+Tab, Enter: started again; closed: exit status 0")

        step(refuse_while_running(m, args.installer, entry))
        status = m.wine_status(args.installer, "/S")
        check(status == 0, f"installing over the installed copy ended with status {status}")
        check(m.registry("HKLM", UNINSTALL_KEY) == entry, "installing again changed the entry")
        step("installed again over the installed copy, as an upgrade in place: status 0, the "
             "same entry")
        step(side_by_side(m, args.installer, entry))
        uninstall(m, entry, "HKLM")
        check(not os.path.exists(m.unix(SHORTCUT)), "the Start-menu shortcut is still there")
        step("uninstalled silently and waited for: no file, shortcut or registry key left")

    with Machine(args.wininfo, dpi=144, captions=args.captions) as m:
        step(custom_folder_at_high_dpi(m, args.installer))
    return steps


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--installer", required=True)
    parser.add_argument("--wininfo", required=True)
    parser.add_argument("--uiainfo", required=True)
    parser.add_argument("--icon", required=True)
    parser.add_argument("--captions", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--pictures")
    parser.add_argument("--previous-installer")
    parser.add_argument("scenario", choices=["use", "upgrade"], nargs="?", default="use")
    args = parser.parse_args()
    try:
        if args.scenario == "upgrade":
            upgrade(args)
        else:
            run(args)
    except (Failure, subprocess.SubprocessError, KeyError) as error:
        print(f"FAIL: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
