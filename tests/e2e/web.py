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
import sys

from harness import behaviours
from harness.cases import Cases
from harness.checks import check
from harness.page import SCREEN, Page, unpack
from harness.signal import LAMP_NAMES, LIT_DESCRIPTIONS, START_NAME, STOP_NAME
from harness.watch import run_then_stop

cases = Cases()
cases.behaviours(behaviours.ALL)
cases(name="idle_picture_scale_2", scale=2)(behaviours.idle_picture)


@cases(viewport=(800, 660))
def small_screen(p):
    """On a screen area too small for the window at its place, it is moved just enough to be
    whole on it."""
    p.show()
    screen, frame = p.rect(SCREEN), p.frame()
    right, bottom = screen[0] + screen[2], screen[1] + screen[3]
    check(abs(frame[0] + frame[2] - right) < 1 and abs(frame[1] + frame[3] - bottom) < 1,
          f"on {screen} the frame is at {frame}")
    return f"on a {screen[2]:.0f} x {screen[3]:.0f} area the frame is at its bottom right, whole"


@cases(viewport=(390, 844), scale=3, mobile=True)
def touch_tap(p):
    """On a phone the page shows the whole window; a tap starts the signal and a tap stops it."""
    p.show()
    width, height = p.browser.evaluate("[window.innerWidth, window.innerHeight]")
    frame = p.frame()
    check(frame[0] >= 0 and frame[1] >= 0 and frame[0] + frame[2] <= width
          and frame[1] + frame[3] <= height,
          f"the frame {frame} does not fit the {width} x {height} page")
    stopped_on = run_then_stop(p, 2, press=p.tap)
    return (f"whole in a {width} x {height} page; a tap starts, a tap on stop freezes it on "
            f"{LAMP_NAMES[stopped_on]}")


@cases()
def accessibility_tree(p):
    """What a screen reader gets: the buttons named by their captions, and the signal's state
    told on start, and the state it stops in told last."""
    p.show()
    p.enable_screen_reader()
    p.listen_to_status()
    named = p.accessible_buttons()
    for caption in (START_NAME, STOP_NAME):
        check(caption in named, f"no button named {caption!r} among {named}")
    stopped_on = run_then_stop(p)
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
    """Closing the window ends the program: the page says so and offers to start it again, which
    shows the window at its place again."""
    p.show()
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
        page.end()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for option in ("package", "picture", "captions"):
        parser.add_argument("--" + option)
    return cases.main(parser, ["package", "picture", "captions"], run)


if __name__ == "__main__":
    sys.exit(main())
