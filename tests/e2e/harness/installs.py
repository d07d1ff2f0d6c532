# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""An install of the Windows package, as Windows keeps it: its Apps & features entry, its
Start-menu shortcut and its files, and its silent uninstall."""
import os
import shutil

from harness.checks import check

UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\semafor"
SHORTCUT = r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs\semafor.lnk"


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


def uninstall(m, entry, root, left=()):
    """Uninstalls silently the documented way that can be waited for: the uninstaller run in
    place, which when it ends has taken away everything of semafor's but itself, and is then
    deleted. `left` are the files that are not semafor's, which stay."""
    folder = entry["InstallLocation"]
    uninstaller = folder + "\\Uninstall.exe"
    check(entry["QuietUninstallString"] == f'"{uninstaller}" /S',
          f"silent uninstall command {entry['QuietUninstallString']}")
    status = m.wine_status(uninstaller, "/S", *("_?=" + folder).split())
    check(status == 0, f"the silent uninstaller ended with status {status}")
    # Wine may let it delete itself too, and then its folder.
    top = m.unix(folder)
    # Folders too: an empty one left behind is a fault of the uninstaller's.
    found = sorted(os.path.relpath(os.path.join(base, name), top)
                   for base, folders, names in os.walk(top) for name in folders + names)
    check(found in (sorted(left), sorted([*left, "Uninstall.exe"])),
          f"when the uninstaller had ended, {folder} held {found}")
    check(m.registry(root, UNINSTALL_KEY) is None, "the Apps & features entry is still there")
    if left:
        if os.path.exists(os.path.join(top, "Uninstall.exe")):
            os.remove(os.path.join(top, "Uninstall.exe"))
    else:
        shutil.rmtree(top, ignore_errors=True)
