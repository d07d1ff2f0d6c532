#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""The web page, unpacked from its zip, served on this machine and used in headless Chromium
as a person would.

    web.py --package ZIP --picture PICTURE --captions CAPTIONS CASE
    web.py --list
"""
import argparse
import os
import subprocess
import sys
import tempfile

from harness.cases import Cases
from harness.checks import check
from harness.page import SCREEN, TITLE_BAR, Page, unpack
from harness.probes import check_caption, judge_picture, read_captions
from harness.signal import (BUTTONS, LAMP_NAMES, LIT_DESCRIPTIONS, PLACE, SIZE, START_BUTTON,
                            STOP_BUTTON)
from harness.watch import (check_cycle, check_keyboard, check_order, check_stop_and_start_again,
                           lamp_frozen_on, phases)

cases = Cases()


@cases()
def window_place(p):
    """Form1 shows with its frame at its place on the page's screen area, its client area the
    form's size, its title in the title bar."""
    p.open()
    screen, frame, client = p.rect(SCREEN), p.frame(), p.client()
    place = (round(frame[0] - screen[0]), round(frame[1] - screen[1]))
    check(place == PLACE, f"the frame is at {place} on the screen area")
    check(tuple(round(v) for v in client[2:]) == SIZE, f"the client area is {client[2:]}")
    title = p.browser.evaluate(f"{TITLE_BAR}.textContent.trim()")
    check(title == "Form1", f"the title bar says {title!r}")
    check(p.browser.evaluate("document.getElementById('loading').hidden"),
          "the page still says it is loading")
    return f"frame at {place}, client area {SIZE[0]} x {SIZE[1]}, titled {title}"


@cases(viewport=(800, 660))
def small_screen(p):
    """On a screen area too small for the window at its place, it is moved just enough to be
    whole on it."""
    p.open()
    screen, frame = p.rect(SCREEN), p.frame()
    right, bottom = screen[0] + screen[2], screen[1] + screen[3]
    check(abs(frame[0] + frame[2] - right) < 1 and abs(frame[1] + frame[3] - bottom) < 1,
          f"on {screen} the frame is at {frame}")
    return f"on a {screen[2]:.0f} x {screen[3]:.0f} area the frame is at its bottom right, whole"


def idle(p):
    p.open()
    lit, blocks = judge_picture(p.judge, p.snap("idle"), p.scale)
    check(lit is None, f"the idle window shows lamp {lit} lit")
    if blocks is None:
        return f"the exact idle signal at device scale {p.scale}"
    check(blocks > 50, f"the disc's edge is the 1x picture enlarged ({blocks} mixed blocks)")
    return (f"the exact idle signal at device scale {p.scale}, drawn at the screen's own pixels: "
            f"{blocks} mixed {p.scale}x{p.scale} blocks on the red lamp's edge")


@cases()
def idle_picture(p):
    """The idle signal, pixel for pixel as the signal's description has it."""
    return idle(p)


@cases(scale=2)
def idle_picture_scale_2(p):
    """At device scale 2 every pixel of the picture is as described, and the lamps are drawn
    at the screen's own pixels, not the picture at scale 1 enlarged: crisp."""
    return idle(p)


@cases()
def captions_whole(p):
    """Both captions whole, in Liberation Sans, as wide as drawn with nothing to clip them."""
    p.open()
    snapshot = p.snap("captions")
    folder = tempfile.mkdtemp(dir=p.work)
    listing = subprocess.run([p.tools.captions, folder], check=True, capture_output=True,
                             text=True, env={**os.environ, "QT_QPA_PLATFORM": "offscreen"}).stdout
    captions = read_captions(folder, listing)
    return ", ".join(check_caption(snapshot, name, button, captions)
                     for name, button in BUTTONS.items())


@cases()
def cycle(p):
    p.open()
    return check_cycle(p)


@cases()
def stop_and_start_again(p):
    """Stop freezes the picture; start again continues with the next phase."""
    p.open()
    return check_stop_and_start_again(p)


def keyboard(p, press):
    """Tab brings the keyboard into the window, whose start button has the focus; from there
    it is the desktop's."""
    p.open()
    p.keys("Tab")
    return check_keyboard(p, press)


@cases()
def keyboard_space(p):
    return keyboard(p, "space")


@cases()
def keyboard_return(p):
    return keyboard(p, "Return")


@cases(viewport=(390, 844), scale=3, mobile=True)
def touch_tap(p):
    """On a phone the page shows the whole window; a tap starts the signal and a tap stops it."""
    p.open()
    width = p.browser.evaluate("window.innerWidth")
    frame = p.frame()
    check(frame[0] >= 0 and frame[0] + frame[2] <= width,
          f"the frame {frame} does not fit the page's width {width}")
    watcher = p.changes(2)
    p.tap(START_BUTTON)
    lit = phases(watcher.readings())
    check_order(lit)
    p.tap(STOP_BUTTON)
    stopped_on = lamp_frozen_on(p, "a tap on stop")
    return (f"whole in a {width} px wide page; tap: {len(lit)} changes; tap on stop: frozen on "
            f"{LAMP_NAMES[stopped_on]}")


@cases()
def accessibility_tree(p):
    """What a screen reader gets: the buttons named by their captions, and the signal's state
    told on start, and the state it stops in told last."""
    p.open()
    p.enable_screen_reader()
    p.listen_to_status()
    named = p.accessible_buttons()
    for caption in ("Spustiť semafor", "Zastaviť semafor"):
        check(caption in named, f"no button named {caption!r} among {named}")
    watcher = p.changes(3)
    p.click(START_BUTTON)
    watcher.readings()
    p.click(STOP_BUTTON)
    stopped_on = lamp_frozen_on(p, "Stop")
    told = p.wait_for_told(LIT_DESCRIPTIONS[stopped_on])
    check(told == [LIT_DESCRIPTIONS[0], LIT_DESCRIPTIONS[stopped_on]],
          f"told {told}: not the start and the stop alone")
    status = p.accessible_status()
    check(status == LIT_DESCRIPTIONS[stopped_on], f"the status node says {status!r}")
    return f"buttons {named}; told {told}"


def said_instead(p, what):
    """What the page says in the window's place, once it says something."""
    return p.browser.wait_for("document.getElementById('message')?.hidden === false && "
                              "document.getElementById('message-text').textContent",
                              f"the page's word on {what}", timeout=30)


@cases()
def close_and_start_again(p):
    """Closing Form1 ends the program: the page says so and offers to start it again, which
    shows the window at its place again."""
    p.open()
    p.click_close()
    said = said_instead(p, "the closed window")
    check("closed" in said, f"the page says {said!r}")
    check(p.browser.evaluate("!document.getElementById('restart').hidden"),
          "no way to start semafor again")
    p.click_at(p.rect("document.getElementById('restart')"))
    p.wait_for_window()
    return f"{said!r}; started again"


@cases()
def wasm_download_failure(p):
    """A program that cannot be downloaded is said so, with what failed."""
    p.server.refuse.add("semafor.wasm")
    p.browser.send("Page.navigate", url=p.server.url)
    said = said_instead(p, "the failed download")
    check("semafor.wasm could not be downloaded (404" in said, f"the page says {said!r}")
    return repr(said)


@cases(webassembly=False)
def no_webassembly(p):
    """A browser without WebAssembly is said so."""
    p.browser.send("Page.navigate", url=p.server.url)
    said = said_instead(p, "a browser without WebAssembly")
    check("cannot run WebAssembly" in said, f"the page says {said!r}")
    return repr(said)


@cases()
def notices(p):
    """The page's folder carries the licences and notices of all it is made of."""
    folder = p.folder
    for name in ("LICENSE.txt", "NOTICES.txt", "licenses/LGPL-3.0.txt", "licenses/GPL-3.0.txt",
                 "licenses/Qt.txt", "licenses/Liberation-fonts.txt", "licenses/emscripten.txt",
                 "source/web-qt"):
        check(os.path.getsize(os.path.join(folder, name)) > 0, f"{name} is empty")
    with open(os.path.join(folder, "NOTICES.txt"), encoding="utf-8") as f:
        notices_text = f.read()
    for needed in ("qt6-base 6.8.2", "SIL Open Font License", "fonts-liberation",
                   "emscripten 3.1.69", "MIT"):
        check(needed in notices_text, f"NOTICES.txt does not name {needed!r}")
    with open(os.path.join(folder, "licenses/Liberation-fonts.txt"), encoding="utf-8") as f:
        check("SIL OPEN FONT LICENSE" in f.read().upper(), "the font's licence text is missing")
    return "licences and notices present"


class Tools:
    def __init__(self, arguments):
        self.picture, self.captions = arguments.picture, arguments.captions


def run(arguments, function, settings):
    page = Page(unpack(arguments.package), Tools(arguments), **settings)
    try:
        return function(page)
    finally:
        page.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for option in ("package", "picture", "captions"):
        parser.add_argument("--" + option)
    return cases.main(parser, ["package", "picture", "captions"], run)


if __name__ == "__main__":
    sys.exit(main())
