#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""A package's description as apt, Synaptic and software centres show it: the Description field
as dpkg reads it from the .deb, against the AppStream metadata the package installs. The
synopsis is the AppStream summary and the extended description its English description, word
for word, in lines that a terminal of 80 columns shows whole.

    check_description.py PACKAGE.deb METAINFO.xml
"""
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

LANG = "{http://www.w3.org/XML/1998/namespace}lang"


def english(elements):
    return [element for element in elements if element.get(LANG) in (None, "en")]


def words(text):
    return " ".join(text.split())


def main(deb, metainfo):
    field = subprocess.run(["dpkg-deb", "-f", deb, "Description"], check=True,
                           capture_output=True, text=True).stdout.rstrip("\n").split("\n")
    synopsis, extended = field[0], field[1:]
    component = ElementTree.parse(metainfo).getroot()
    summary = english(component.findall("summary"))[0].text
    paragraphs = [words(p.text) for p in english(component.findall("description/p"))]

    problems = []
    if synopsis != summary:
        problems.append(f"the synopsis is {synopsis!r}, the AppStream summary {summary!r}")
    # dpkg gives each extended line with the one space that marks it, and " ." for an empty
    # line between paragraphs.
    told = " ".join(line[1:] if line != " ." else "\n" for line in extended)
    shown = [words(paragraph) for paragraph in told.split("\n")]
    if shown != paragraphs:
        problems.append(f"the extended description reads {shown}, the AppStream one "
                        f"{paragraphs}")
    long_lines = [line for line in field if len(line) > 80]
    if long_lines:
        problems.append(f"lines longer than 80 characters: {long_lines}")
    if problems:
        print("FAIL: " + "; ".join(problems), file=sys.stderr)
        return 1
    print(f"Description: {synopsis!r} and {len(extended)} lines, as the AppStream summary and "
          "description say")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
