#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""The font the page's module carries, cut from Liberation Sans by subset_font.py: every
character the window writes, and all of Slovak, drawn with the font's own outlines; none of
the names the font's licence reserves; its copyright, trademark and licence records kept; and
the same subset from the same font, byte for byte.

    test_subset_font.py LiberationSans-Regular.ttf
"""
import json
import os
import subprocess
import sys
import tempfile
import unittest

from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.ttLib import TTFont

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(TOP, "src", "platform", "web", "subset_font.py")
SOURCE = None

with open(os.path.join(TOP, "tests", "signal.json"), encoding="utf-8") as f:
    WINDOW = json.load(f)["window"]
SLOVAK = "aáäbcčdďeéfghiíjklĺľmnňoóôpqrŕsštťuúvwxyýzž"


class Subset(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory()
        cls.paths = [os.path.join(cls.work.name, f"subset-{k}.ttf") for k in (1, 2)]
        for path in cls.paths:
            subprocess.run([sys.executable, SCRIPT, SOURCE, path], check=True)
        cls.font, cls.source = TTFont(cls.paths[0]), TTFont(SOURCE)

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    def names(self, font, name_id):
        return {record.toUnicode() for record in font["name"].names if record.nameID == name_id}

    def test_the_window_s_characters_with_the_font_s_outlines(self):
        texts = [("the captions", "".join(WINDOW["captions"].values())),
                 ("the title", WINDOW["title"]),
                 ("Slovak", SLOVAK + SLOVAK.upper()),
                 ("digits and punctuation", "0123456789.,:;!?()[]-–—„“‘’…%/")]
        ours, theirs = self.font.getBestCmap(), self.source.getBestCmap()
        for name, text in texts:
            with self.subTest(name):
                missing = [c for c in text if ord(c) not in ours]
                self.assertEqual(missing, [], f"{name}: no glyph for {missing}")
                for c in set(text):
                    self.assertEqual(self.drawn(self.font, ours[ord(c)]),
                                     self.drawn(self.source, theirs[ord(c)]), f"{c!r} is redrawn")

    @staticmethod
    def drawn(font, glyph):
        """A glyph as it is drawn: its outline with the parts it is made of put in, its hinting
        program and its advance."""
        pen = DecomposingRecordingPen(font.getGlyphSet())
        font.getGlyphSet()[glyph].draw(pen)
        program = getattr(font["glyf"][glyph], "program", None)
        return pen.value, program.getBytecode() if program else b"", font["hmtx"][glyph]

    def test_named_apart_with_the_font_s_notices(self):
        # Family, full name, PostScript name: none reserved; copyright, trademark, licence and
        # its address: the font's own.
        self.assertEqual(self.names(self.font, 1), {"Semafor Sans"})
        for name_id in (1, 3, 4, 6, 16, 21):
            for text in self.names(self.font, name_id):
                self.assertNotIn("Liberation", text)
                self.assertNotIn("Arimo", text)
        for name_id in (0, 7, 13, 14):
            self.assertEqual(self.names(self.font, name_id), self.names(self.source, name_id))

    def test_the_same_subset_each_time(self):
        with open(self.paths[0], "rb") as first, open(self.paths[1], "rb") as second:
            self.assertEqual(first.read(), second.read())
        self.assertLess(os.path.getsize(self.paths[0]), os.path.getsize(SOURCE) / 4)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print("usage: test_subset_font.py LiberationSans-Regular.ttf", file=sys.stderr)
        sys.exit(2)
    SOURCE = sys.argv.pop(1)
    sys.exit(unittest.main())
