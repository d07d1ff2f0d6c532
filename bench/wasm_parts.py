#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""What semafor.wasm holds, by part: Qt Core, Gui, Widgets, OpenGL, the wasm platform plugin,
the libraries Qt bundles, the fonts, the program and its layer, and emscripten's runtime. Read
from the linker's map of a build linked with -Wl,-Map=semafor.map (scripts/bench --web-parts
makes one), which names the object every function and every piece of data comes from, with
its size. The map's sizes are the linker's, before wasm-opt shrinks the module at -Oz; the
shares hold for the module as shipped only roughly. A measurement: it prints a table.

    wasm_parts.py MAP [MODULE]
"""
import os
import re
import sys

# An input of the map: the object (or a library's member), and the symbol or section.
INPUT = re.compile(r"^\s*\S+\s+[0-9a-f]+\s+([0-9a-f]+)\s+"
                   r"((?:.*?\.(?:o|obj)|.*?\.a\([^)]*\)|<internal>)):\((.*)\)$")

# The parts, by what names the object, first match first.
PARTS = [
    ("the fonts Qt's wasm plugin embeds (DejaVu), where they are linked", lambda path, symbol:
     "qrc_wasmfonts" in path),
    ("Semafor Sans, the part of Liberation Sans the page uses", lambda path, symbol:
     "fonts" in path.lower() and "CMakeFiles" in path),
    ("the program and its layer", lambda path, symbol: "CMakeFiles" in path
     or "/libsemafor_" in path),
    ("Qt Core", lambda path, symbol: "libQt6Core." in path),
    ("Qt Gui", lambda path, symbol: "libQt6Gui." in path),
    ("Qt Widgets", lambda path, symbol: "libQt6Widgets." in path),
    ("Qt OpenGL", lambda path, symbol: "libQt6OpenGL" in path),
    ("the wasm platform plugin", lambda path, symbol: "platforms" in path),
    ("libraries Qt bundles (FreeType, HarfBuzz, libpng, zlib, PCRE2)",
     lambda path, symbol: "libQt6Bundled" in path),
    ("Qt's other plugins and resources", lambda path, symbol: "qt6-wasm" in path
     or "Qt6" in path),
    ("emscripten's runtime (libc, libc++, malloc, embind, GL)", lambda path, symbol: True),
]


def main(map_path, module=None):
    sizes = {name: [0, 0] for name, _ in PARTS}
    section = None
    with open(map_path, encoding="utf-8", errors="replace") as f:
        for line in f:
            if re.match(r"^\s*\S+\s+[0-9a-f]+\s+[0-9a-f]+ (CODE|DATA)\s*$", line):
                section = line.split()[-1]
                continue
            found = INPUT.match(line)
            if not found or section not in ("CODE", "DATA"):
                continue
            size, path, symbol = int(found.group(1), 16), found.group(2), found.group(3)
            part = next(name for name, belongs in PARTS if belongs(path, symbol))
            sizes[part][section == "DATA"] += size
    total = sum(code + data for code, data in sizes.values())
    print(f"What semafor.wasm holds, by part, as linked (before wasm-opt), of {total:,} bytes"
          + (f"; the module as shipped is {os.path.getsize(module):,}" if module else ""))
    print("| part | code | data | all | share |")
    print("|---|---|---|---|---|")
    for name, (code, data) in sorted(sizes.items(), key=lambda item: -sum(item[1])):
        if code + data:
            print(f"| {name} | {code:,} | {data:,} | {code + data:,} | "
                  f"{(code + data) / total:.1%} |")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
