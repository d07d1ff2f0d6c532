#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""The Windows installer and uninstaller own only what they wrote, under Wine. Each case starts
on a copy of one new machine, puts there what a user or another program would, runs them
silently, and checks that every file that is not semafor's is byte for byte what it was, that
there is one copy and one entry, and that the status is true.

    wine_ownership.py --new-machine FOLDER --installer SETUP.exe --winprobe WINPROBE.exe
                      --stranger STRANGER.exe --version X.Y.Z CASE
    wine_ownership.py --list
"""
import argparse
import configparser
import datetime
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from harness.cases import Cases
from harness.checks import Skip, check
from harness.installs import SHORTCUT, UNINSTALL_KEY, uninstall
from harness.wine import Machine

cases = Cases()

# The installer's and the uninstaller's exit statuses, as docs/windows.md tables them.
DONE, RUNNING, REFUSED, NOT_WRITTEN, ANOTHER_RUNNING = 0, 2, 3, 4, 5
DEFAULT = r"C:\Program Files\semafor"
USER_DEFAULT = r"C:\users\{user}\AppData\Local\Programs\semafor"


def contents(m, folder):
    """Every file under a folder, with its bytes."""
    top = m.unix(folder)
    found = {}
    for base, _, names in os.walk(top):
        for name in names:
            path = os.path.join(base, name)
            with open(path, "rb") as file:
                found[os.path.relpath(path, top)] = file.read()
    return found


def put(m, folder, files):
    """Files of a user's, or of another program's, put into a folder as they would put them."""
    for name, data in files.items():
        path = os.path.join(m.unix(folder), name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as file:
            file.write(data)


def check_kept(m, folder, files, when):
    """Each of these files is in the folder, byte for byte as it was."""
    now = contents(m, folder)
    changed = sorted(name for name, data in files.items() if now.get(name) != data)
    check(not changed, f"{when}: {changed} in {folder} changed or gone")


def run(m, args, *switches, status=DONE, when="installing"):
    """The installer, run silently with these switches; a folder given with /D= comes last,
    unquoted, as NSIS reads it."""
    got = m.wine_status(args.installer, "/S", *switches)
    check(got == status, f"{when}: the installer ended with status {got}, not {status}")


def folder_switch(folder):
    return ("/D=" + folder).split()


def start(m, program, *switches):
    """A Windows program started and left running."""
    return subprocess.Popen(["wine", program, *switches], env=m.env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)


def record(m, folder):
    """The install's record, as the uninstaller reads it."""
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    with open(os.path.join(m.unix(folder), "Uninstall.ini"), encoding="latin-1") as file:
        parser.read_file(file)
    return parser


def recorded_files(m, folder):
    """The files the record names, which must all be there."""
    kept = record(m, folder)
    count = int(kept["Install"]["Files"])
    # As this side names them.
    names = [kept[f"File{index}"]["Path"].replace("\\", os.sep) for index in range(1, count + 1)]
    check(len(set(names)) == count and len(kept.sections()) == count + 1,
          f"the record of {folder} does not add up: {count} files, sections {kept.sections()}")
    return names


def check_whole(m, folder, theirs=()):
    """The folder holds the files the record names, the record, and the files named in
    `theirs`, and nothing else: no copy put aside, no journal, no half of another run's."""
    files = set(recorded_files(m, folder)) | {"Uninstall.ini", *theirs}
    found = set(contents(m, folder))
    check(found == files, f"{folder}: beside the install, {sorted(found - files)}; missing "
          f"{sorted(files - found)}")


def temp_folder(m):
    """The user's temporary folder, where each run of the installer unpacks, as this side
    names it."""
    return m.unix(rf"C:\users\{m.user}\AppData\Local\Temp")


def stopped_stages(m):
    """What the installer's runs left in the user's temporary folder."""
    temp = temp_folder(m)
    return sorted(name for name in os.listdir(temp)
                  if os.path.exists(os.path.join(temp, name, "semafor.setup")))


def check_installed(m, folder, root="HKLM"):
    """One install, in `folder`: its entry names it and tells what Windows shows of it, its
    shortcut starts its program, and the other scope has no entry. Gives the entry."""
    entry = m.registry(root, UNINSTALL_KEY)
    check(entry is not None, f"no {root} entry")
    check(entry["InstallLocation"] == folder,
          f"the entry names {entry['InstallLocation']}, not {folder}")
    check(os.path.exists(os.path.join(m.unix(folder), "semafor.exe")),
          f"no semafor.exe in {folder}")
    # What the folder takes, as Windows Installer counts it: each file in whole kilobytes.
    top = m.unix(folder)
    size = sum((os.path.getsize(os.path.join(top, name)) + 1023) // 1024
               for name in recorded_files(m, folder))
    today = datetime.date.today()
    dates = {(today - datetime.timedelta(days=days)).strftime("%Y%m%d") for days in (0, 1)}
    # The version the program says it is.
    version = m.wine(folder + r"\semafor.exe", "--version").split()[-1]
    major, minor, _ = (int(part) for part in version.split("."))
    shown = {name: entry.get(name) for name in ("EstimatedSize", "InstallDate", "VersionMajor",
                                                "VersionMinor", "URLInfoAbout", "HelpLink")}
    check(shown["EstimatedSize"] == size and shown["InstallDate"] in dates
          and (shown["VersionMajor"], shown["VersionMinor"]) == (major, minor)
          and all((shown[name] or "").startswith("https://")
                  for name in ("URLInfoAbout", "HelpLink")),
          f"the entry shows {shown}; the files take {size} KB, today is {today}")
    if root == "HKLM":
        target = m.info("shortcut", SHORTCUT)
        check(target.lower() == (folder + r"\semafor.exe").lower(), f"the shortcut starts {target}")
    other = "HKCU" if root == "HKLM" else "HKLM"
    check(m.registry(other, UNINSTALL_KEY) is None, f"an entry in {other} too")
    return entry


def stranger(args):
    with open(args.stranger, "rb") as file:
        return file.read()


@cases()
def users_folder(m, args):
    """A folder of the user's with files of the same names as semafor's: semafor goes into a
    folder of its own inside it. A document of semafor's that the user changed, and a file of
    the user's in semafor's folder, stay through a move and the uninstall."""
    tools = r"C:\Tools"
    mine = {"LICENSE.txt": b"My own licence.\r\n", "NOTICES.txt": b"My notices.\r\n",
            os.path.join("licenses", "mine.txt"): b"Mine.\r\n"}
    put(m, tools, mine)
    run(m, args, *folder_switch(tools), when=f"installing into {tools}")
    check_kept(m, tools, mine, f"installed into {tools}")
    folder = tools + r"\semafor"
    entry = check_installed(m, folder)

    changed = contents(m, folder)["LICENSE.txt"] + b"My note.\r\n"
    theirs = {"LICENSE.txt": changed, "notes.txt": b"Notes of mine.\r\n"}
    put(m, folder, theirs)
    moved = r"C:\Programy\semafor"
    run(m, args, *folder_switch(moved), when=f"moving to {moved}")
    entry = check_installed(m, moved)
    check(set(contents(m, folder)) == set(theirs),
          f"the move left {sorted(contents(m, folder))} in {folder}")
    check_kept(m, folder, theirs, "moved")

    uninstall(m, entry, "HKLM")
    check_kept(m, tools, mine, "uninstalled")
    return (f"into {tools}, which holds the user's LICENSE.txt, NOTICES.txt and licenses: "
            f"installed into {folder}; the user's changed LICENSE.txt and notes.txt stayed "
            f"there through a move to {moved}; uninstalled; every file of the user's byte for "
            "byte as it was")


@cases()
def foreign_uninstaller(m, args):
    """The entry's folder, where the user took semafor's files away by hand and another
    program went, with an Uninstall.exe of its own: that is never run, and nothing of the
    other program's changes. semafor goes into a folder of its own inside it."""
    run(m, args)
    shutil.rmtree(m.unix(DEFAULT))
    other = {"Uninstall.exe": stranger(args), "other.exe": stranger(args),
             "other.txt": b"The other program's.\r\n"}
    put(m, DEFAULT, other)
    run(m, args, when="installing over the other program")
    # Wherever a copy of it was run from, it noted so in the public folder.
    ran = m.unix(r"C:\users\Public\stranger.log")
    if os.path.exists(ran):
        with open(ran) as file:
            check(False, f"the other program's uninstaller was run: {file.read().strip()}")
    check_kept(m, DEFAULT, other, "installed")
    entry = check_installed(m, DEFAULT + r"\semafor")
    uninstall(m, entry, "HKLM")
    check(set(contents(m, DEFAULT)) == set(other),
          f"uninstalled, {DEFAULT} holds {sorted(contents(m, DEFAULT))}")
    check_kept(m, DEFAULT, other, "uninstalled")
    return (f"{DEFAULT}, the entry's folder, holding another program's Uninstall.exe: never "
            f"run; installed into {DEFAULT}\\semafor and uninstalled, the other program's files "
            "byte for byte as they were")


@cases()
def damaged_install(m, args):
    """An install whose uninstaller was emptied (a disk fault, a cleaner), or is missing, is
    installed over all the same, and then uninstalls."""
    run(m, args)
    uninstaller = os.path.join(m.unix(DEFAULT), "Uninstall.exe")
    size = os.path.getsize(uninstaller)
    said = []
    for damage in ("emptied", "missing"):
        if damage == "emptied":
            open(uninstaller, "wb").close()
        else:
            os.remove(uninstaller)
        run(m, args, when=f"installing over the install whose uninstaller was {damage}")
        entry = check_installed(m, DEFAULT)
        check(os.path.getsize(uninstaller) == size,
              f"the uninstaller is {os.path.getsize(uninstaller)} bytes, not {size}")
        said.append(f"its uninstaller {damage}: installed over, status 0")
    uninstall(m, entry, "HKLM")
    return said + ["then uninstalled, nothing left"]


@cases()
def true_status(m, args):
    """A folder that cannot be made, on a drive that does not exist or under a file, ends with
    status 4, and leaves no entry, no shortcut and no file; an install there before stays as
    it was."""
    blocked = r"C:\blocked"
    put(m, "C:\\", {"blocked": b"A file, not a folder.\r\n"})
    temp = temp_folder(m)
    left = sorted(os.listdir(temp))
    said = []
    for before in (False, True):
        if before:
            run(m, args)
            files, entry = contents(m, DEFAULT), m.registry("HKLM", UNINSTALL_KEY)
        for folder in (r"Q:\semafor", blocked + r"\semafor"):
            run(m, args, *folder_switch(folder), status=NOT_WRITTEN,
                when=f"installing into {folder}")
            if before:
                check(contents(m, DEFAULT) == files, "the install before changed")
                check(m.registry("HKLM", UNINSTALL_KEY) == entry, "the entry changed")
                check(os.path.exists(m.unix(SHORTCUT)), "the shortcut is gone")
            else:
                check(m.registry("HKLM", UNINSTALL_KEY) is None, "an entry was left")
                check(not os.path.exists(m.unix(SHORTCUT)), "a shortcut was left")
            # The run's own folder in %TEMP% goes with it, failed or not.
            check(sorted(os.listdir(temp)) == left,
                  f"{folder}: %TEMP% now holds {sorted(set(os.listdir(temp)) - set(left))}")
            said.append(f"{folder}{', over an install' if before else ''}: status 4, "
                        f"{'the install before whole' if before else 'nothing left'}")
    check(not os.path.isdir(m.unix(blocked)), f"{blocked} became a folder")
    return said


def stay(m, program, log, *held):
    """Another vendor's program, started and running: it holds its own file, and any file
    named, open."""
    if os.path.exists(log):
        os.remove(log)
    process = subprocess.Popen(["wine", program, "--stay", "120000", *held], env=m.env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.time() + 30
    while not os.path.exists(log):
        check(process.poll() is None and time.time() < deadline, f"{program} did not start")
        time.sleep(0.1)
    return process


@cases()
def foreign_busy_files(m, args):
    """In semafor's folder, a file of the user's and a program of another vendor's that runs:
    that is not semafor running, it stops neither an install nor the uninstall, and both
    stay. A file of semafor's that another program holds open is named for what it is."""
    run(m, args)
    folder = m.unix(DEFAULT)
    put(m, DEFAULT, {"notes.txt": b"Notes of mine.\r\n", "helper.exe": stranger(args)})
    helper = stay(m, DEFAULT + r"\helper.exe", os.path.join(folder, "stranger.log"))
    holder = None
    try:
        theirs = {name: data for name, data in contents(m, DEFAULT).items()
                  if name in ("notes.txt", "helper.exe", "stranger.log")}
        run(m, args, when="installing again with the other program running there")
        check_installed(m, DEFAULT)
        check_kept(m, DEFAULT, theirs, "installed again")

        holder = stay(m, args.stranger, os.path.join(os.path.dirname(args.stranger),
                                                     "stranger.log"), DEFAULT + r"\LICENSE.txt")
        log = r"C:\install.log"
        run(m, args, "/LOG=" + log, status=NOT_WRITTEN,
            when="installing over a LICENSE.txt that another program holds open")
        with open(m.unix(log), encoding="utf-16") as file:
            said = file.read().strip()
        check("LICENSE.txt cannot be changed" in said and "running" not in said,
              f"over a LICENSE.txt held open, the installer said {said!r}")
        holder.kill()
        holder.wait()
        holder = None

        entry = check_installed(m, DEFAULT)
        uninstall(m, entry, "HKLM", left=sorted(theirs))
        check_kept(m, DEFAULT, theirs, "uninstalled")
    finally:
        for process in (helper, holder):
            if process:
                process.kill()
                process.wait()
    return ("a notes.txt of the user's and a running helper.exe of another vendor's in the "
            "install: installed again and uninstalled, status 0 each, both byte for byte as "
            f"they were; semafor's LICENSE.txt held open by another program: status 4, {said!r}")


@cases()
def system_folders(m, args):
    """Windows' folder and any folder under it, a drive's root, Program Files itself and the
    other scope's install are refused with status 3, and nothing is written."""
    windows = sorted(os.listdir(m.unix(r"C:\windows")))
    said = []
    root = sorted(os.listdir(m.unix("C:\\")))
    # Each also as Windows reads it written otherwise: a trailing dot, "..", "\\?\"; and a
    # folder that is no full path, which names no folder the user could tell.
    for folder in (r"C:\windows", r"C:\windows\semafor", "C:\\", r"C:\Program Files",
                   r"C:\Windows.", r"C:\Windows.\semafor", r"C:\x\..\Windows\semafor",
                   r"\\?\C:\Windows\semafor", "C:\\Program Files.\\", "semafor"):
        run(m, args, *folder_switch(folder), status=REFUSED, when=f"installing into {folder}")
        check(m.registry("HKLM", UNINSTALL_KEY) is None, f"{folder}: an entry was made")
        check(sorted(os.listdir(m.unix(r"C:\windows"))) == windows
              and not os.path.exists(m.unix(r"C:\Program Files\semafor.exe"))
              and sorted(os.listdir(m.unix("C:\\"))) == root,
              f"installing into {folder} wrote into C:\\windows, Program Files or C:\\")
        said.append(f"{folder}: status 3")
    check(sorted(os.listdir(m.unix(r"C:\windows"))) == windows, "C:\\windows changed")
    # Each scope's install, and the other scope's installer pointed at its folder.
    for switch, root, folder, other, other_root in (
            ("/AllUsers", "HKLM", DEFAULT, "/CurrentUser", "HKCU"),
            ("/CurrentUser", "HKCU", USER_DEFAULT.format(user=m.user), "/AllUsers", "HKLM")):
        run(m, args, switch)
        files, entry = contents(m, folder), m.registry(root, UNINSTALL_KEY)
        run(m, args, other, *folder_switch(folder), status=REFUSED,
            when=f"installing {other} into the {switch} install's folder")
        check(m.registry(other_root, UNINSTALL_KEY) is None, f"{other}: an entry was made")
        check(contents(m, folder) == files and m.registry(root, UNINSTALL_KEY) == entry,
              f"the {switch} install changed")
        uninstall(m, entry, root)
        said.append(f"{other} into the {switch} install's folder: status 3, that install whole")
    return said


@cases()
def two_at_once(m, args):
    """Two silent installs into one folder started together, as a deployment tool that
    retries starts them: the second waits for the first and then repairs what it installed.
    Both end with status 0, and there is one whole copy, with one record, and one entry."""
    folder = r"C:\Programy\semafor"
    first = start(m, args.installer, "/S", *folder_switch(folder))
    time.sleep(0.03)
    second = start(m, args.installer, "/S", *folder_switch(folder))
    try:
        statuses = [first.wait(timeout=240), second.wait(timeout=240)]
    finally:
        for process in (first, second):
            if process.poll() is None:
                process.kill()
    check(statuses == [DONE, DONE], f"the two installs ended with statuses {statuses}")
    entry = check_installed(m, folder)
    check_whole(m, folder)
    uninstall(m, entry, "HKLM")
    return f"two installs into {folder} 30 ms apart: statuses 0 and 0, one whole copy"


@cases()
def installed_after_uninstall_in_place(m, args):
    """Installed again into the folder of an uninstall run in place, before whoever waited for
    it deleted the uninstaller it leaves: that folder is semafor's, not someone else's, and
    the install goes there, not into a folder "semafor" inside it."""
    run(m, args)
    uninstaller = os.path.join(m.unix(DEFAULT), "Uninstall.exe")
    with open(uninstaller, "rb") as file:
        kept = file.read()
    status = m.wine_status(DEFAULT + r"\Uninstall.exe", "/S", *("_?=" + DEFAULT).split())
    check(status == DONE, f"the uninstall ended with status {status}")
    # As it is left where Windows does not let it delete itself.
    put(m, DEFAULT, {"Uninstall.exe": kept})
    check(sorted(contents(m, DEFAULT)) == ["Uninstall.exe"],
          f"uninstalled, {DEFAULT} holds {sorted(contents(m, DEFAULT))}")
    run(m, args, when="installing where the uninstaller was left")
    entry = check_installed(m, DEFAULT)
    check_whole(m, DEFAULT)
    uninstall(m, entry, "HKLM")
    return (f"installed again into {DEFAULT}, which held only the uninstaller left by an "
            "uninstall run in place: there, not nested")


@cases()
def damaged_record(m, args):
    """A record that does not add up (more files counted than it lists, as two runs at once
    left it; a count that is no number) is never acted on: the uninstaller removes nothing
    and says so with status 4, where it looped for ever or removed nothing and said 0. An
    install over it repairs it, and the install then uninstalls."""
    said = []
    for damage, count in (("more files counted than listed", "99"), ("no number", "many")):
        run(m, args)
        path = os.path.join(m.unix(DEFAULT), "Uninstall.ini")
        with open(path, encoding="latin-1") as file:
            text = file.read()
        files = recorded_files(m, DEFAULT)
        with open(path, "w", encoding="latin-1") as file:
            file.write(text.replace(f"Files={len(files)}", f"Files={count}"))
        before = contents(m, DEFAULT)
        status = m.wine_status(DEFAULT + r"\Uninstall.exe", "/S", *("_?=" + DEFAULT).split(),
                               timeout=60)
        check(status == NOT_WRITTEN, f"{damage}: the uninstaller ended with status {status}")
        check(contents(m, DEFAULT) == before, f"{damage}: the uninstaller changed the files")
        check(m.registry("HKLM", UNINSTALL_KEY) is not None,
              f"{damage}: the uninstaller took the entry")
        run(m, args, when=f"installing over the record with {damage}")
        entry = check_installed(m, DEFAULT)
        check_whole(m, DEFAULT)
        uninstall(m, entry, "HKLM")
        said.append(f"{damage}: the uninstaller ended with status 4 and removed nothing; "
                    "installed over, then uninstalled")
    return said


@cases()
def failed_upgrade_keeps_record(m, args):
    """An upgrade in place that cannot write a file (its folder is a file of the user's
    now) ends with status 4 and leaves the install before as it was, with its record: the
    uninstall then removes it, where it found no record and left every file."""
    run(m, args)
    styles = os.path.join(m.unix(DEFAULT), "styles")
    shutil.rmtree(styles)
    theirs = {"styles": b"A file of the user's.\r\n"}
    put(m, DEFAULT, theirs)
    before, entry = contents(m, DEFAULT), m.registry("HKLM", UNINSTALL_KEY)
    run(m, args, status=NOT_WRITTEN, when="upgrading where a folder of the install is a file")
    after = contents(m, DEFAULT)
    changed = sorted(name for name in set(before) | set(after)
                     if before.get(name) != after.get(name))
    check(not changed, f"the failed upgrade changed {changed}")
    check(m.registry("HKLM", UNINSTALL_KEY) == entry, "the failed upgrade changed the entry")
    uninstall(m, entry, "HKLM", left=sorted(theirs))
    check_kept(m, DEFAULT, theirs, "uninstalled")
    return ("an upgrade that could not write styles\\: status 4, the install before and its "
            "record byte for byte as they were; then uninstalled, the user's file kept")


@cases()
def folders_written_oddly(m, args):
    """A folder given with forward slashes, a trailing dot or "." is installed into as the
    one folder it names, and the entry names it so: its uninstaller, which knows itself by
    that folder, then takes the entry and the shortcut too."""
    said = []
    for given, folder in (("C:/Programy/semafor", r"C:\Programy\semafor"),
                          (r"C:\Tools.\semafor", r"C:\Tools\semafor"),
                          (r"C:\.\Semafor.", r"C:\Semafor")):
        run(m, args, *folder_switch(given), when=f"installing into {given}")
        entry = check_installed(m, folder)
        uninstall(m, entry, "HKLM")
        check(not os.path.exists(m.unix(SHORTCUT)), f"{given}: the shortcut is still there")
        said.append(f"{given}: installed into {folder}, uninstalled")
    return said


@cases()
def long_folders(m, args):
    """A folder too long for the longest path of the install is refused with status 3 and
    nothing is written, not even its parents, where it crashed or left them. A folder whose
    parents the installer made has them taken away with it by the uninstaller."""
    said = []
    root = sorted(os.listdir(m.unix("C:\\")))
    for length in (250, 300):
        folder = "C:\\Apps\\" + "\\".join(["semafor-folder"] * 40)
        folder = folder[:length].rstrip("\\-")
        run(m, args, *folder_switch(folder), status=REFUSED,
            when=f"installing into a folder of {len(folder)} characters")
        made = sorted(set(os.listdir(m.unix("C:\\"))) - set(root))
        check(not made, f"{len(folder)} characters: C:\\ now holds {made}")
        said.append(f"{len(folder)} characters: status 3, nothing written")
    folder = r"C:\Programy\Nové\semafor"
    run(m, args, *folder_switch(folder), when=f"installing into {folder}")
    entry = check_installed(m, folder)
    # As Apps & features runs it: from a copy of itself, which returns at once.
    check(m.wine_status(folder + r"\Uninstall.exe", "/S") == DONE,
          "the uninstaller ended with a status that is not 0")
    deadline = time.time() + 60
    while os.path.exists(m.unix(r"C:\Programy")):
        made = sorted(set(os.listdir(m.unix("C:\\"))) - set(root))
        check(time.time() < deadline, f"uninstalled, C:\\ still holds {made}")
        time.sleep(0.2)
    check(m.registry("HKLM", UNINSTALL_KEY) is None, "the entry is still there")
    said.append(f"{folder}: installed, and uninstalled with the folders made for it")
    return said


class SmallDrive:
    """A drive E: of `megabytes` for the machine, with room for `entries` files and folders if
    given: a tmpfs of that size, mounted for the case alone, which takes root (the Windows
    stage has it in its chroot)."""

    def __init__(self, m, megabytes, entries=None):
        self.m, self.megabytes, self.entries = m, megabytes, entries

    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="semafor-drive.")
        options = f"size={self.megabytes}m" + (f",nr_inodes={self.entries}" if self.entries
                                                else "")
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", options, "tmpfs", self.folder],
                                 capture_output=True, text=True)
        if mounted.returncode != 0:
            os.rmdir(self.folder)
            raise Skip("a small drive is a tmpfs mounted for the case, which takes root: "
                       + mounted.stderr.strip())
        self.link = os.path.join(self.m.prefix, "dosdevices", "e:")
        os.symlink(self.folder, self.link)
        return self

    def __exit__(self, *_):
        os.remove(self.link)
        subprocess.run(["umount", self.folder], check=True)
        os.rmdir(self.folder)


@cases()
def small_drives(m, args):
    """A drive without room for semafor's files is refused before anything is written, with a
    message that says how many MB are needed and free, where it said only that a file could
    not be written: a fresh install, and an upgrade in place, which writes each file beside the
    one it replaces."""
    log = r"C:\install.log"
    said = []
    for megabytes, before in ((12, False), (40, True)):
        with SmallDrive(m, megabytes) as drive:
            folder = r"E:\semafor"
            if before:
                run(m, args, *folder_switch(folder), when=f"installing onto {megabytes} MB")
                files, entry = contents(m, folder), m.registry("HKLM", UNINSTALL_KEY)
            if os.path.exists(m.unix(log)):
                os.remove(m.unix(log))
            run(m, args, "/LOG=" + log, *folder_switch(folder), status=NOT_WRITTEN,
                when=f"installing onto {megabytes} MB{' again' if before else ''}")
            with open(m.unix(log), encoding="utf-16") as file:
                told = file.read().strip()
            check(re.search(r"needs \d+ MB in E:\\semafor, and its drive has \d+ MB free", told),
                  f"{megabytes} MB: the installer said {told!r}")
            if before:
                check(contents(m, folder) == files, f"{megabytes} MB: the install changed")
                check(m.registry("HKLM", UNINSTALL_KEY) == entry, "the entry changed")
                uninstall(m, entry, "HKLM")
            else:
                check(os.listdir(drive.folder) == [], f"{megabytes} MB: "
                      f"{sorted(os.listdir(drive.folder))} written on the drive")
                check(m.registry("HKLM", UNINSTALL_KEY) is None, "an entry was made")
            said.append(f"{megabytes} MB{', over an install' if before else ''}: status 4, "
                        f"{told!r}")
    return said


@cases()
def failed_install_takes_its_folders(m, args):
    """An install that fails half-way, on a drive with room for the files but not for as many
    of them, takes away what it wrote and the folders it made for it, up to the drive's root,
    where it left E:\\Apps\\Tools; and no entry, no shortcut, nothing in %TEMP%."""
    folder = r"E:\Apps\Tools\semafor"
    temp = temp_folder(m)
    left = sorted(os.listdir(temp))
    with SmallDrive(m, 100, entries=12) as drive:
        run(m, args, *folder_switch(folder), status=NOT_WRITTEN,
            when=f"installing into {folder} on a drive with room for 12 entries")
        found = sorted(os.path.relpath(os.path.join(base, name), drive.folder)
                       for base, folders, names in os.walk(drive.folder)
                       for name in folders + names)
        check(found == [], f"the failed install left {found} on E:")
    check(m.registry("HKLM", UNINSTALL_KEY) is None, "an entry was made")
    check(not os.path.exists(m.unix(SHORTCUT)), "a shortcut was made")
    check(sorted(os.listdir(temp)) == left,
          f"%TEMP% now holds {sorted(set(os.listdir(temp)) - set(left))}")
    return f"{folder}, failing after a few files: status 4, E: empty again, nothing else made"


def stop_when(m, process, ready, what, timeout=120):
    """Kills a run as a power cut or a task manager does, once `ready()` holds."""
    deadline = time.time() + timeout
    while not ready():
        check(process.poll() is None, f"the run ended before {what}")
        check(time.time() < deadline, f"the run never got to {what}")
        time.sleep(0.005)
    os.kill(process.pid, signal.SIGKILL)
    process.wait()


@cases()
def killed_runs(m, args):
    """An install killed while it writes the files, fresh and as an upgrade in place: the next
    run finishes or undoes what it began, and leaves one whole copy in the folder asked for,
    one entry, no copy put aside and no stage in the temporary folder; the uninstall then
    leaves nothing."""
    top = m.unix(DEFAULT)
    said = []

    def written(count):
        return lambda: sum(len(names) for _, _, names in os.walk(top)) >= count

    fresh = start(m, args.installer, "/S")
    stop_when(m, fresh, written(4), "its fourth file")
    check(not os.path.exists(os.path.join(top, "Uninstall.ini")), "the install had finished")
    run(m, args, when="installing after an install that was killed")
    entry = check_installed(m, DEFAULT)
    check_whole(m, DEFAULT)
    said.append(f"killed after 4 files of a fresh install: installed again into {DEFAULT}")

    def moved_aside():
        return any(re.search(r"\.ns\w+\.tmp$", name) for _, _, names in os.walk(top)
                   for name in names)

    upgrade = start(m, args.installer, "/S")
    stop_when(m, upgrade, moved_aside, "a file moved aside")
    run(m, args, when="repairing after an upgrade that was killed")
    entry = check_installed(m, DEFAULT)
    check_whole(m, DEFAULT)
    check(stopped_stages(m) == [], f"left in the temporary folder: {stopped_stages(m)}")
    said.append("killed once it moved a file aside while upgrading: repaired, no copy left")

    upgrade = start(m, args.installer, "/S")
    stop_when(m, upgrade, moved_aside, "a file moved aside")
    status = m.wine_status(DEFAULT + r"\Uninstall.exe", "/S", *("_?=" + DEFAULT).split())
    check(status == DONE, f"uninstalling after an upgrade that was killed: status {status}")
    left = sorted(name for _, _, names in os.walk(top) for name in names)
    check(left in ([], ["Uninstall.exe"]), f"uninstalled after a killed upgrade, {left} stayed")
    check(m.registry("HKLM", UNINSTALL_KEY) is None, "the entry is still there")
    said.append("killed the same way, then uninstalled: nothing left")
    return said


def run_case(args, case, _):
    with Machine(args, copy_of=args.new_machine) as m:
        return case(m, args)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    options = ["new_machine", "installer", "winprobe", "stranger", "version"]
    for option in options:
        parser.add_argument("--" + option.replace("_", "-"))
    return cases.main(parser, options, run_case)


if __name__ == "__main__":
    sys.exit(main())
