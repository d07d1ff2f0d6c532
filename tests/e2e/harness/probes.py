# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""What the probes say, and how it is read: the picture probe's verdict on a snapshot, the
captions probe's captions drawn whole, and the snapshots themselves (8-bit PPM)."""
import os

from harness.checks import check
from harness.signal import LAMP_NAMES


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, width, height, depth, pixels = data.split(maxsplit=4)
    check(magic == b"P6" and depth == b"255", f"{path} is no 8-bit PPM")
    return int(width), int(height), pixels


def judge_picture(run_probe, snapshot, scale):
    """The picture probe's verdict on the image in a snapshot of the client area taken at
    `scale`: the lit lamp (None for none), and at a whole scale above 1 how many blocks of the
    red lamp's box are not one colour. `run_probe(*arguments)` runs the probe where the
    program runs and gives its status and output. Fails with what the probe found wrong, and
    where the lamps are the picture at scale 1 enlarged rather than drawn at the screen's own
    pixels (a crisp disc's edge cuts through many blocks)."""
    status, out = run_probe(snapshot, str(scale))
    check(status == 0, f"at scale {scale}: {out.strip() or f'the picture probe ended with {status}'}")
    lit, *blocks = out.split()
    blocks = int(blocks[0]) if blocks else None
    check(blocks is None or blocks > 50,
          f"the disc's edge is the 1x picture enlarged ({blocks} mixed blocks)")
    return (None if lit == "idle" else LAMP_NAMES.index(lit)), blocks


def caption_ink(pixels, width, button, scale=1):
    """The first and last columns of dark ink inside a button, on a snapshot of the window's
    client area at `scale`, or None. A dotted focus rectangle runs from the top to the bottom
    of the button's inside, where no letter reaches; its columns are left out."""
    x, y, w, h = (round(v * scale) for v in button)
    inset = round(5 * scale)

    def dark(column, row):
        at = ((y + row) * width + x + column) * 3
        return sum(pixels[at:at + 3]) < 300

    def focus_edge(column):
        return (any(dark(column, r) for r in (inset, inset + 1))
                and any(dark(column, r) for r in (h - inset - 2, h - inset - 1)))

    columns = [c for c in range(2, w - 2)
               if not focus_edge(c) and any(dark(c, r) for r in range(inset, h - inset))]
    return (min(columns), max(columns)) if columns else None


def read_captions(folder, listing):
    """What the captions probe wrote into `folder` and printed: for each button, the family its
    font asked for, the family drawn, and the caption drawn whole."""
    captions = {}
    for line in listing.splitlines():
        name, asked, drawn = line.split("\t")
        captions[name] = (asked, drawn, os.path.join(folder, name + ".ppm"))
    return captions


def check_caption(snapshot, name, button, captions, scale=1):
    """A button's caption is drawn whole inside it, clear of its frame on both sides: in the
    font it asked for, and as wide as the captions probe draws it with nothing to clip it.
    A caption the button's contents cut keeps clear of the frame all the same; only its width
    tells. Its ink may take a pixel more or less at either end, as its place on the pixel grid
    differs."""
    width, _, pixels = read_ppm(snapshot)
    w = round(button[2] * scale)
    ink = caption_ink(pixels, width, button, scale)
    check(ink is not None, f"{name}: no caption")
    check(ink[0] >= 3 and ink[1] <= w - 4,
          f"{name}: caption spans {ink[0]}..{ink[1]} of {w}, touching the frame")
    asked, drawn, whole_picture = captions[name]
    check(drawn == asked, f"{name}: the caption is drawn in {drawn}, not in {asked}")
    whole_width, whole_height, whole_pixels = read_ppm(whole_picture)
    whole = caption_ink(whole_pixels, whole_width, (0, 0, whole_width, whole_height))
    check(whole is not None, f"{name}: the captions probe drew no caption")
    shown, wanted = ink[1] - ink[0] + 1, whole[1] - whole[0] + 1
    check(abs(shown - wanted) <= 2,
          f"{name}: the caption is {shown} pixels wide, {wanted} when drawn whole: cut")
    return f"{name} ink {ink[0]}..{ink[1]} of {w}, {shown} of {wanted} pixels in {drawn}"
