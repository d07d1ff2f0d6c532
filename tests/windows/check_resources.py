#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""Reads the Windows executable's resources from outside, as Explorer and Windows' loader
would: a GUI program, the icon group MAINICON with its six images, the manifest (Common
Controls 6.0.0.0, asInvoker, the project's version) and a version resource with the project's
numbers.

    check_resources.py --exe semafor.exe --version X.Y.Z
"""
import argparse
import os
import re
import struct
import subprocess
import sys
import tempfile


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def extract(exe, kind, name=None, raw=True):
    command = ["wrestool", "-x", f"--type={kind}"] + ([f"--name={name}"] if name else [])
    return subprocess.run(command + (["--raw"] if raw else []) + [exe], check=True,
                          capture_output=True).stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--version", required=True)
    args = parser.parse_args()
    numbers = [int(n) for n in args.version.split(".")] + [0]

    headers = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", args.exe], check=True,
                             capture_output=True, text=True).stdout
    if not re.search(r"Subsystem\s+00000002\s+\(Windows GUI\)", headers):
        fail("not a GUI-subsystem program")

    with tempfile.TemporaryDirectory() as scratch:
        ico = os.path.join(scratch, "mainicon.ico")
        with open(ico, "wb") as f:
            f.write(extract(args.exe, 14, "MAINICON", raw=False))
        listing = subprocess.run(["icotool", "-l", ico], check=True, capture_output=True,
                                 text=True).stdout
    sizes = sorted(int(w) for w in re.findall(r"--width=(\d+)", listing))
    if sizes != [16, 32, 48, 64, 128, 256]:
        fail(f"MAINICON holds {sizes}")
    if set(re.findall(r"--bit-depth=(\d+)", listing)) != {"32"}:
        fail(f"MAINICON is not all 32 bits per pixel: {listing}")

    manifest = extract(args.exe, 24).decode("utf-8")
    for wanted in ('name="Microsoft.Windows.Common-Controls" version="6.0.0.0"',
                   'level="asInvoker"', f'name="semafor" version="{".".join(map(str, numbers))}"'):
        if wanted not in re.sub(r"\s+", " ", manifest):
            fail(f"the manifest lacks {wanted}")

    version = extract(args.exe, 16)
    fixed = version.find(struct.pack("<I", 0xFEEF04BD))
    if fixed < 0:
        fail("no fixed version information")
    file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<4I", version, fixed + 8)
    expected_ms, expected_ls = numbers[0] << 16 | numbers[1], numbers[2] << 16 | numbers[3]
    if (file_ms, file_ls, product_ms, product_ls) != (expected_ms, expected_ls) * 2:
        fail("the version numbers are not the project's")
    text = version.decode("utf-16-le", errors="replace")
    for key in ("FileVersion", "ProductVersion"):
        if not re.search(key + r"\x00+" + re.escape(args.version), text):
            fail(f"{key} is not {args.version}")
    print(f"GUI program; MAINICON with {len(sizes)} images of 32 bits ({sizes}); manifest for "
          f"Common Controls 6.0.0.0, asInvoker; version {args.version} in both forms")


if __name__ == "__main__":
    main()
