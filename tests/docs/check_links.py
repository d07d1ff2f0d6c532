#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""Every link and picture in the README and in the pages of docs/ leads somewhere: to a file
of the source, and where it names a heading (#...), to that heading, as GitHub names it. Every
page of docs/ is reached from the README. Links to the web are not followed: the tests run
without a network.

    check_links.py SOURCE_DIR
"""
import glob
import os
import re
import sys

LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")
HEADING = re.compile(r"^#{1,6} +(.+?) *#*$", re.MULTILINE)
CODE = re.compile(r"```.*?```|^    [^\n]*$|`[^`\n]*`", re.DOTALL | re.MULTILINE)


def slug(heading):
    """A heading's anchor as GitHub makes it: lower case, punctuation gone, spaces as '-'."""
    return re.sub(r"[^\w\- ]", "", heading.strip().lower()).replace(" ", "-")


def anchors(path):
    with open(path, encoding="utf-8") as page:
        return {slug(h) for h in HEADING.findall(CODE.sub("", page.read()))}


def links(path):
    with open(path, encoding="utf-8") as page:
        return LINK.findall(CODE.sub("", page.read()))


def main(top):
    top = os.path.abspath(top)
    pages = [os.path.join(top, "README.md"), *sorted(glob.glob(os.path.join(top, "docs", "*.md")))]
    broken, reached = [], set()
    for page in pages:
        for target in links(page):
            if re.match(r"[a-z]+:", target):
                continue
            file, _, anchor = target.partition("#")
            path = os.path.normpath(os.path.join(os.path.dirname(page), file)) if file else page
            where = f"{os.path.relpath(page, top)}: {target}"
            if not os.path.exists(path):
                broken.append(f"{where} (no such file)")
            elif anchor and anchor not in anchors(path):
                broken.append(f"{where} (no such heading)")
            if page == pages[0]:
                reached.add(path)
    unreached = [os.path.relpath(p, top) for p in pages[1:] if p not in reached]
    if broken or unreached:
        for line in broken:
            print(f"FAIL: {line}", file=sys.stderr)
        if unreached:
            print(f"FAIL: the README leads to none of {unreached}", file=sys.stderr)
        return 1
    print(f"{len(pages)} pages, every link and picture leads somewhere, every page reached from "
          "the README")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
