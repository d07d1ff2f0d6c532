#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""Checks that the Windows zip carries what the program needs and nothing else: the program,
the platform and style plugins where Qt looks for them, and exactly the DLLs that these import,
directly or through one another, apart from Windows' own; none of them with debug sections;
and beside them the notices they are shipped under, naming the source Qt was built from.

    check_package.py --zip semafor-X.Y.Z-win64.zip --objdump OBJDUMP --system SYSTEM32
                     --qt-source "PACKAGE VERSION"
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import zipfile

PLUGINS = {"platforms/qwindows.dll", "styles/qmodernwindowsstyle.dll"}
NOTICES = {"LICENSE.txt", "NOTICES.txt", "licenses/LGPL-3.0.txt", "licenses/GPL-3.0.txt",
           "licenses/Qt.txt", "licenses/GCC-runtime.txt", "licenses/MinGW-w64-and-winpthreads.txt",
           "source/windows-qt", "source/mingw-w64-x86_64.cmake"}


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def imports(objdump, path):
    headers = subprocess.run([objdump, "-p", path], check=True, capture_output=True,
                             text=True).stdout
    return {name.lower() for name in re.findall(r"DLL Name: (\S+)", headers)}


def debug_sections(objdump, path):
    headers = subprocess.run([objdump, "-h", path], check=True, capture_output=True,
                             text=True).stdout
    return re.findall(r"\s(\.debug_\w+)\s", headers)


def check_notices(folder, qt_source):
    missing = [name for name in sorted(NOTICES) if not os.path.isfile(os.path.join(folder, name))]
    if missing:
        fail(f"notices missing: {missing}")
    with open(os.path.join(folder, "NOTICES.txt"), encoding="utf-8") as notices:
        # Read as words: the lines are wrapped where they are.
        text = " ".join(notices.read().split())
    for wanted in (qt_source, "LGPL-3.0", "GCC Runtime Library Exception", "winpthreads",
                   "source\\windows-qt"):
        if wanted not in text:
            fail(f"NOTICES.txt does not name {wanted!r}")
    with open(os.path.join(folder, "LICENSE.txt"), encoding="utf-8") as license:
        if not license.read().startswith("MIT License"):
            fail("LICENSE.txt is not the MIT licence")
    with open(os.path.join(folder, "licenses", "GCC-runtime.txt"), encoding="utf-8") as gcc:
        if "GCC RUNTIME LIBRARY EXCEPTION" not in gcc.read():
            fail("licenses/GCC-runtime.txt lacks the runtime library exception")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zip", required=True)
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--system", required=True)
    parser.add_argument("--qt-source", required=True)
    args = parser.parse_args()
    top = os.path.basename(args.zip)[:-len(".zip")] + "/"
    windows_own = {name.lower() for name in os.listdir(args.system)}

    with tempfile.TemporaryDirectory() as scratch, zipfile.ZipFile(args.zip) as package:
        names = [n for n in package.namelist() if not n.endswith("/")]
        outside = [n for n in names if not n.startswith(top)]
        if outside:
            fail(f"files outside {top}: {outside}")
        package.extractall(scratch)
        files = {n[len(top):] for n in names}
        if "semafor.exe" not in files:
            fail(f"no semafor.exe at the top of the zip: {sorted(files)}")
        check_notices(os.path.join(scratch, top), args.qt_source)
        files -= NOTICES
        plugins = {f for f in files if "/" in f}
        if plugins != PLUGINS:
            fail(f"plugins {sorted(plugins)}, wanted {sorted(PLUGINS)}")
        shipped = {f.lower(): f for f in files if "/" not in f and f.endswith(".dll")}
        others = files - plugins - set(shipped.values()) - {"semafor.exe"}
        if others:
            fail(f"files the program does not use: {sorted(others)}")

        needed, queue = set(), ["semafor.exe", *sorted(PLUGINS)]
        while queue:
            for name in imports(args.objdump, os.path.join(scratch, top, queue.pop())):
                if name in shipped:
                    if name not in needed:
                        needed.add(name)
                        queue.append(shipped[name])
                # api-ms-win-* and ext-ms-* name API sets, which Windows' loader resolves.
                elif name not in windows_own and not name.startswith(("api-ms-", "ext-ms-")):
                    fail(f"{name} is imported but neither shipped nor part of Windows")
        for binary in ["semafor.exe", *PLUGINS, *(shipped[n] for n in needed)]:
            sections = debug_sections(args.objdump, os.path.join(scratch, top, binary))
            if sections:
                fail(f"{binary} carries debug sections: {sections}")
    unused = set(shipped) - needed
    if unused:
        fail(f"DLLs nothing imports: {sorted(unused)}")
    print(f"{top}: semafor.exe, {len(PLUGINS)} plugins and the {len(needed)} DLLs they import "
          f"({', '.join(sorted(shipped[n] for n in needed))}), none with debug sections; the "
          f"{len(NOTICES)} notices; nothing else")


if __name__ == "__main__":
    main()
