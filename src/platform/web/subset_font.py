#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""Liberation Sans cut to the characters the page's window may show, for the module to carry:
Latin (ASCII, Latin-1 and Latin Extended-A, which hold Slovak), and the punctuation, euro and
trademark signs. Its outlines, hinting and kerning are the font's own, so that the captions
are drawn as from the whole font; the glyphs left out are those of Latin Extended-B and beyond,
Greek, Cyrillic and Hebrew, which nothing in the window writes.

A subset is a modified version of the font, and the font's licence (the SIL Open Font License
1.1) reserves its names, Liberation and Arimo, for the font as its authors made it: the subset
is named Semafor Sans, and keeps the copyright, trademark and licence records.

    subset_font.py LiberationSans-Regular.ttf SemaforSans-Regular.ttf
"""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

CHARACTERS = [*range(0x20, 0x7F), *range(0xA0, 0x180), *range(0x2010, 0x2028),
              *range(0x2030, 0x203B), 0x20AC, 0x2122]
# The records that name the font, by their name IDs: family, unique ID, full name, PostScript
# name, typographic family, WWS family.
NAMING = {1, 3, 4, 6, 16, 21}
OLD, NEW = "Liberation Sans", "Semafor Sans"


def main(source, target):
    # Without stamping the time of the build: the same font makes the same subset.
    font = TTFont(source, recalcTimestamp=False)
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    # FontForge's own timestamps, which nothing reads.
    options.drop_tables += ["FFTM"]
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=CHARACTERS)
    subsetter.subset(font)
    for record in font["name"].names:
        if record.nameID in NAMING:
            text = record.toUnicode()
            renamed = text.replace(OLD, NEW).replace(OLD.replace(" ", ""), NEW.replace(" ", ""))
            if "Liberation" in renamed or "Arimo" in renamed:
                print(f"subset_font: cannot rename {text!r}", file=sys.stderr)
                return 1
            record.string = renamed
    font.save(target)
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print("usage: subset_font.py FONT SUBSET", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(*sys.argv[1:]))
