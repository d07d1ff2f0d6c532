#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""Writes a macOS .icns from the hicolor PNGs: each entry holds a PNG as it stands, under the
type macOS reads for that size, and for the size at twice the density (@2x)."""
import argparse
import struct

# Entry type -> the PNG size it holds.
ENTRIES = [("icp4", 16), ("ic11", 32), ("icp5", 32), ("ic12", 64), ("icp6", 64),
           ("ic07", 128), ("ic13", 256), ("ic08", 256)]


def main(output, folder):
    body = b""
    for kind, size in ENTRIES:
        with open(f"{folder}/{size}x{size}/apps/semafor.png", "rb") as png:
            data = png.read()
        body += kind.encode("ascii") + struct.pack(">I", 8 + len(data)) + data
    with open(output, "wb") as icns:
        icns.write(b"icns" + struct.pack(">I", 8 + len(body)) + body)


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("output", help="the .icns to write")
    parser.add_argument("folder", help="the hicolor folder that holds SIZExSIZE/apps/semafor.png")
    arguments = parser.parse_args()
    main(arguments.output, arguments.folder)
