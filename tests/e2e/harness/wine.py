# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""A Windows machine under Wine, used as a Windows user would, in a Wine virtual desktop
(where Wine draws Windows frames) on an Xvfb of its own: xdotool for the mouse and keyboard,
winprobe (Win32 only) to read the screen and the window rectangle and to close the window as
its close button does, and uiaprobe to read it through UI Automation, as a Windows screen
reader does."""
import getpass
import ntpath
import os
import re
import select
import shutil
import subprocess
import tempfile
import time

from harness.checks import Failure, Skip, check, now_ms
from harness.installs import SHORTCUT
from harness.probes import judge_picture, read_captions
from harness.screen import Closed, Screen
from harness.signal import IDLE_COLOURS, LAMP_CENTRES, TITLE
from harness.watch import CHANGES_TIMEOUT_MS, Watch
from harness.xserver import start_xvfb


class Machine(Screen):
    """A Wine prefix, as a Windows machine, showing a virtual desktop on an Xvfb. Without a
    folder it is a new machine that goes when it is left; in a folder it is made the first
    time and kept, for the next run to come back to. `tools` names the probes: winprobe,
    uiaprobe, captions and picture."""

    def __init__(self, tools, prefix=None, dpi=96, copy_of=None):
        """`copy_of` names a kept machine that a new one starts as a copy of: seconds, where
        making one takes half a minute."""
        self.tools, self.dpi = tools, dpi
        self.scale = dpi / 96
        self.app = None
        self.kept = prefix is not None
        self.prefix = prefix or tempfile.mkdtemp(prefix="semafor-wine-")
        if copy_of:
            shutil.copytree(copy_of, self.prefix, symlinks=True, dirs_exist_ok=True)
        self.xvfb = None
        self.keeper = None
        self.programs = []
        # Wine names the user's folder after the user on this side.
        self.user = getpass.getuser()

    def __enter__(self):
        self.xvfb, display = start_xvfb()
        self.env = dict(os.environ, DISPLAY=display, WINEPREFIX=self.prefix, WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=")
        self.env.pop("WAYLAND_DISPLAY", None)
        if not os.path.exists(os.path.join(self.prefix, "system.reg")):
            self.make()
        elif self.dpi != 96:
            self.set_dpi()
        self.keep_awake()
        return self

    def keep_awake(self):
        """Keeps one program running for as long as the machine is used. When its last program
        ends, Wine stops its services, and the next program waits seconds for them to start
        again: each step of a test would."""
        self.keeper = subprocess.Popen(["wine", "cmd"], env=self.env, stdin=subprocess.PIPE,
                                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        # Until it answers, Wine is still starting its services, and a second program started
        # meanwhile may wait on them for good.
        self.keeper.stdin.write(b"echo awake\n")
        self.keeper.stdin.flush()
        said, deadline = b"", time.time() + 60
        while b"awake\r\n" not in said:
            check(self.keeper.poll() is None and time.time() < deadline,
                  f"Wine did not start a program: {said!r}")
            if select.select([self.keeper.stdout], [], [], 1)[0]:
                said += os.read(self.keeper.stdout.fileno(), 4096)

    def let_sleep(self):
        if self.keeper:
            self.keeper.stdin.close()
            try:
                self.keeper.wait(timeout=15)
            except subprocess.TimeoutExpired:
                self.keeper.kill()
                self.keeper.wait()
            self.keeper = None

    def make(self):
        os.makedirs(self.prefix, exist_ok=True)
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
        self.set_dpi()

    def set_dpi(self):
        """The screen's density, as a user sets it, and a restart, as it takes: the next
        program starts the desktop."""
        if self.dpi != 96:
            self.wine("reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t",
                      "REG_DWORD", "/d", str(self.dpi), "/f")
        subprocess.run(["wineserver", "-k"], env=self.env, check=False)
        subprocess.run(["wineserver", "-w"], env=self.env, check=False)

    def __exit__(self, *exc):
        for program in self.programs:
            if program.poll() is None:
                program.kill()
                program.wait()
        self.let_sleep()
        subprocess.run(["wineserver", "-k"], env=self.env, check=False)
        subprocess.run(["wineserver", "-w"], env=self.env, check=False)
        if self.xvfb:
            self.xvfb.kill()
            self.xvfb.wait()
        if not self.kept:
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
        """What winprobe says."""
        return self.wine(self.tools.winprobe, *args).strip()

    def accessibility_tree(self):
        """The window as UI Automation gives it to a screen reader: (depth, control type, name,
        full description, help text) for each element, the window first."""
        return [tuple(line.split("\t")) for line in
                self.wine(self.tools.uiaprobe, "tree", TITLE, "5000").splitlines()]

    def listen(self, duration_ms):
        """Subscribes to the window's UI Automation notifications and returns the running
        client. Where UI Automation refuses the subscription (uiaprobe's status 3), the check
        cannot be made here: it is skipped, with the call refused."""
        listener = subprocess.Popen(["wine", self.tools.uiaprobe, "listen", TITLE,
                                     str(duration_ms)], env=self.env, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, text=True)
        if listener.stdout.readline().strip() == "listening":
            return listener
        _, errors = listener.communicate(timeout=60)
        said = errors.strip().splitlines()[-1] if errors.strip() else "nothing"
        if listener.returncode == 3:
            raise Skip(f"UI Automation under this Wine refuses the subscription ({said}); "
                       "tst_uia checks the notifications at Qt's call")
        raise Failure(f"uiaprobe listen ended with status {listener.returncode}: {said}")

    def windows_path(self, path):
        return "Z:" + path.replace("/", "\\")

    def run_qt_tool(self, tool, folder, *args):
        """A Qt probe, run in this prefix with the Qt installed in `folder`, as the program
        there runs: its status and its output."""
        env = dict(self.env, WINEPATH=folder, WINEQT_PLUGIN_PATH=folder)
        result = subprocess.run(["wine", tool, *args], env=env, capture_output=True, text=True,
                                timeout=60)
        return result.returncode, result.stdout + (result.stderr if result.returncode else "")

    def unclipped_captions(self, folder):
        """The captions as the captions probe draws them whole."""
        out = tempfile.mkdtemp(dir=self.prefix)
        status, listing = self.run_qt_tool(self.tools.captions, folder, self.windows_path(out))
        check(status == 0, f"the captions probe ended with status {status}: {listing}")
        return read_captions(out, listing)

    def show(self):
        """Starts the installed program as its user does, from its Start-menu shortcut, and
        waits for its idle window; the probes then run with the Qt installed beside it."""
        program = self.info("shortcut", SHORTCUT)
        self.folder = ntpath.dirname(program)
        return self.start(program)

    def title(self):
        """The title Wine gives the program's window on the X side, as its title bar shows."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                f"^{re.escape(TITLE)}$"], env=self.env, capture_output=True,
                               text=True).stdout.split()
        check(found, "no window of the program's title")
        return subprocess.run(["xdotool", "getwindowname", found[0]], env=self.env, check=True,
                              capture_output=True, text=True).stdout.rstrip("\n")

    def place(self):
        """The window rectangle's place, as Windows gives it, and the client area's size."""
        return self.outer[:2], self.client[2:]

    def verdict(self, snapshot):
        """The picture probe's verdict, with the Qt installed beside the program."""
        return judge_picture(
            lambda *args: self.run_qt_tool(self.tools.picture, self.folder,
                                           self.windows_path(args[0]), *args[1:]),
            snapshot, self.scale)

    def captions(self):
        """The captions probe run with the Qt installed beside the program, in Tahoma,
        Windows' UI font."""
        captions = self.unclipped_captions(self.folder)
        check(captions["Button1"][0] == "Tahoma", f"the captions ask for {captions}, not "
              "Tahoma, Windows' UI font under Wine")
        return captions

    def focus(self):
        """As a user leaves it after starting the program: the desktop focused, so that Wine
        hands the keys to the foreground window."""
        desktop = subprocess.run(["xdotool", "search", "--name", "Wine desktop"], env=self.env,
                                 check=True, capture_output=True, text=True).stdout.split()[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", desktop], env=self.env, check=True)

    def snap(self, name, whole_window=False):
        """The client area, or the whole window with its frame, as a PPM in the prefix."""
        path = os.path.join(self.prefix, name + ".ppm")
        self.info("snap-window" if whole_window else "snap", TITLE, self.windows_path(path))
        return path

    def unix(self, windows_path):
        return subprocess.run(["winepath", "-u", windows_path], env=self.env, check=True,
                              capture_output=True, text=True).stdout.strip()

    def registry(self, root, key):
        """The string and number values under a registry key, or None where there is no such
        key. Read from an export, which is UTF-16: what reg query prints is in the console's
        code page, which has no "ť"."""
        export = os.path.join(self.prefix, "export.reg")
        result = subprocess.run(["wine", "reg", "export", f"{root}\\{key}",
                                 self.windows_path(export), "/y"],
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

    def has_window(self, title, visible_only=True):
        """Whether X has a window whose title matches: asked while a program is still making
        its window, FindWindow under Wine can wait on it for good, so the X side is asked."""
        visible = ["--onlyvisible"] if visible_only else []
        return subprocess.run(["xdotool", "search", *visible, "--name", title],
                              env=self.env, capture_output=True).returncode == 0

    def start(self, program):
        process = subprocess.Popen(["wine", program], env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, text=True)
        self.programs.append(process)
        self.app = process
        deadline = time.time() + 30
        while not self.has_window(f"^{TITLE}$"):
            if process.poll() is not None:
                raise Failure(f"the program ended: {process.stderr.read()}")
            check(time.time() < deadline, "no window appeared")
            time.sleep(0.05)
        # The lamps' centres on the screen's own pixels.
        scale = self.dpi / 96
        self.info("wait-frame", TITLE, "20000",
                  *(f"{round(x * scale)},{round(y * scale)}={colour}"
                    for (x, y), colour in zip(LAMP_CENTRES, IDLE_COLOURS)))
        words = self.info("find", TITLE, "1000").split()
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

    def keys(self, *names):
        at = now_ms()
        subprocess.run(["xdotool", "key", *names], env=self.env, check=True)
        return at

    def watch(self, duration_ms):
        return Watch(["wine", self.tools.winprobe, "watch", TITLE, str(duration_ms),
                      *(f"{x},{y}" for x, y in LAMP_CENTRES)], self.env)

    def changes(self, count):
        return Watch(["wine", self.tools.winprobe, "changes", TITLE, str(count),
                      str(CHANGES_TIMEOUT_MS), *(f"{x},{y}" for x, y in LAMP_CENTRES)], self.env)

    def close(self, process=None):
        """Closes the window as its title bar's close button does, and waits for `process`,
        by default the program started last."""
        process = process or self.app
        at = now_ms()
        self.info("close", TITLE)
        try:
            return Closed(process.wait(timeout=15), (now_ms() - at) / 1000.0)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end after being closed")
