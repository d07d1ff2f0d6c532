#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""Writes a Windows .ico from square PNGs: entries of 256 px stay PNG, smaller ones become
32-bit BGRA bitmaps with an AND mask, the form every Windows version reads."""
import struct
import subprocess
import sys


def bgra_rows(png_path, size):
    raw = subprocess.run(["convert", png_path, "-depth", "8", "bgra:-"],
                         check=True, capture_output=True).stdout
    if len(raw) != size * size * 4:
        sys.exit(f"{png_path}: expected {size}x{size} pixels")
    return raw


def png_size(data):
    width, height = struct.unpack(">II", data[16:24])
    return width, height


def bitmap_entry(png_path, size):
    pixels = bgra_rows(png_path, size)
    rows = [pixels[y * size * 4:(y + 1) * size * 4] for y in range(size)]
    mask_stride = ((size + 31) // 32) * 4
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                         size * size * 4 + mask_stride * size, 0, 0, 0, 0)
    # The AND mask marks fully transparent pixels; the alpha channel does the rest.
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x in range(size):
            if row[x * 4 + 3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + b"".join(reversed(rows)) + bytes(mask)


def main():
    out, pngs = sys.argv[1], sys.argv[2:]
    images = []
    for path in pngs:
        with open(path, "rb") as f:
            data = f.read()
        width, height = png_size(data)
        if width != height:
            sys.exit(f"{path}: not square")
        images.append((width, data if width >= 256 else bitmap_entry(path, width)))

    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    for size, blob in images:
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32,
                                 len(blob), offset)
        offset += len(blob)
    with open(out, "wb") as f:
        f.write(directory + b"".join(blob for _, blob in images))


if __name__ == "__main__":
    main()
