#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""The web page, unpacked from its zip, served on this machine and used in headless Chromium,
headless Firefox and WebKit (WebKitGTK's MiniBrowser on an X server of its own) as a person
would. Every case runs in every engine, but where its declaration says why it cannot.

    web.py --package ZIP --picture PICTURE --captions CAPTIONS --axe AXE --browser STATE CASE
    web.py [--engine chromium|firefox|webkit] --list

STATE is where web_browser.py said the engine's browser is, which every case shares.
"""
import argparse
import base64
import json
import os
import subprocess
import sys
import time

from harness import behaviours
from harness.cases import Cases
from harness.checks import Skip, check
from harness.probes import read_ppm
from harness.bidi import Firefox
from harness.browser import Chromium
from harness.webkit import EngineFault, WebKit
from harness.page import SCREEN, TITLE_BAR, WINDOW, Page, unpack
from harness.signal import (HOUSING, IDLE_COLOURS, IDLE_DESCRIPTION, IMAGE, LAMP_CENTRES,
                            LAMP_NAMES, LIT_COLOURS, LIT_DESCRIPTIONS,
                            PERIOD_SEEN_MS, PLACE, START_BUTTON, START_NAME, STOP_BUTTON,
                            STOP_NAME)
from harness.watch import phases, run_then_stop

# The policy of a strict host, which the page must run under as it is.
STRICT_POLICY = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'"

# Why a case cannot run in an engine, where it cannot.
NO_RATIO = "WebKitGTK's WebDriver sets no device pixel ratio"
NO_PRELOAD = "WebDriver runs no script before the page's own in WebKit"
ONLY_CHROMIUM_TREE = {engine: "the page's accessibility tree is read over Chromium's DevTools "
                              "protocol alone" for engine in ("firefox", "webkit")}

cases = Cases()
cases.behaviours(behaviours.ALL)
cases(name="idle_picture_scale_2", scale=2, not_on={"webkit": NO_RATIO})(behaviours.idle_picture)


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


@cases(viewport=(390, 844), scale=3, mobile=True,
       not_on={"firefox": "Firefox's WebDriver BiDi emulates no phone",
               "webkit": "WebKitGTK's WebDriver emulates no phone"})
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


def whole_and_reachable(p):
    """The frame lies whole on the screen area, and the page scrolls to every part of it."""
    screen, frame = p.rect(SCREEN), p.frame()
    check(frame[0] >= screen[0] - 0.5 and frame[1] >= screen[1] - 0.5
          and frame[0] + frame[2] <= screen[0] + screen[2] + 0.5
          and frame[1] + frame[3] <= screen[1] + screen[3] + 0.5,
          f"the frame {frame} is not whole on the screen area {screen}")
    width, height = p.browser.evaluate(
        "[document.documentElement.scrollWidth, document.documentElement.scrollHeight]")
    check(frame[0] + frame[2] <= width + 0.5 and frame[1] + frame[3] <= height + 0.5,
          f"the page scrolls over {width} x {height}, not to all of the frame {frame}")
    return frame


def zoom(factor):
    """The case for a zoom to `factor` after the page has loaded."""
    def case(p):
        p.show()
        p.zoom(factor)
        lit, blocks = p.verdict(p.snap("zoomed"))
        check(lit is None, f"zoomed, the idle picture shows {lit}")
        frame = whole_and_reachable(p)
        stopped_on = run_then_stop(p)
        return (f"at {p.scale}: drawn at the new ratio ({blocks} mixed blocks), the frame at "
                f"{frame[:2]}, whole; stopped on {LAMP_NAMES[stopped_on]}")
    case.__name__ = f"zoom_{round(factor * 100)}"
    case.__doc__ = (f"Zoomed to {factor:.0%} after the page loaded, the window is drawn again, "
                    "crisp, at the new ratio, fitted to the page again, and used by the mouse.")
    return case


# Room for the window at 200 %, so that all of it is seen at once.
for factor in (1.5, 2):
    cases(viewport=(1400, 1400), not_on={"webkit": NO_RATIO})(zoom(factor))


def sharp_from_load(ratio):
    """The case for a fractional device pixel ratio that the page is loaded at."""
    def case(p):
        p.show()
        lit, _ = p.verdict(p.snap("loaded"))
        check(lit is None, f"at {ratio} the idle picture shows {lit}")
        width, height, pixels = read_ppm(p.snap("edges"))
        left, top, w, h = HOUSING
        left, top = IMAGE[0] + left, IMAGE[1] + top
        # Across the housing's top edge at the middle of its width, and across its left edge at
        # the middle of its height, a few device pixels either way: black and white alone,
        # where a picture resampled between device pixels has a half-tone row or column.
        across = [(round((left + w / 2) * ratio), round(top * ratio) + d) for d in range(-3, 4)]
        across += [(round(left * ratio) + d, round((top + h / 2) * ratio)) for d in range(-3, 4)]
        tones = sorted({pixels[(y * width + x) * 3] for x, y in across})
        check(set(tones) <= {0, 255}, f"at {ratio} the housing's edges have the tones {tones}")
        place = p.place()
        check(place[0] == PLACE, f"at {ratio} the window is at {place[0]}")
        return f"at {ratio}: the housing's edges black and white alone, the window at {place[0]}"
    case.__name__ = f"sharp_from_load_{round(ratio * 100)}"
    case.__doc__ = (f"Loaded at a device pixel ratio of {ratio}, a laptop's usual scaling, the "
                    "window's client area lies on whole device pixels: the housing's edges are "
                    "sharp from the first frame, and the window is at its place.")
    return case


for ratio in (1.25, 1.5, 1.75):
    cases(scale=ratio, not_on={"webkit": NO_RATIO})(sharp_from_load(ratio))


@cases(viewport=(1280, 500))
def short_viewport(p):
    """In a browser window shorter than the window, the page scrolls to all of it, and the
    mouse reaches its buttons."""
    p.show()
    frame = whole_and_reachable(p)
    check(frame[1] + frame[3] > 500, f"the frame {frame} fits; the case shows nothing")
    p.browser.evaluate("window.scrollTo(0, document.documentElement.scrollHeight)")
    stopped_on = run_then_stop(p)
    return f"the frame {frame} is reached by scrolling; stopped on {LAMP_NAMES[stopped_on]}"


def title_bar(p, name):
    """The window's title bar, as the page shows it, once each of its images is drawn, by the
    browser or, where the policy refused it, by the page (a picture but an SVG after a wait):
    width, height and pixels."""
    images = f"[...{WINDOW}.querySelectorAll('.title-bar img')]"
    p.browser.wait_for(f"""{images}.every(image =>
        image.hidden ? image.nextElementSibling?.classList.contains('semafor-drawn')
                     : image.complete)""", "the title bar's images drawn", timeout=10)
    # Decoded, and on the screen: two frames later.
    p.browser.evaluate(f"""Promise.all({images}.filter(image => !image.hidden)
                                                   .map(image => image.decode().catch(() => null)))
        .then(() => new Promise(shown => requestAnimationFrame(
            () => requestAnimationFrame(() => shown(true)))))""")
    frame = p.frame()
    png, ppm = (os.path.join(p.work, f"{name}.{kind}") for kind in ("png", "ppm"))
    p.browser.screenshot(png, (frame[0], frame[1], frame[2], 22))
    subprocess.run(["convert", png, ppm], check=True)
    return read_ppm(ppm)


@cases(policy=STRICT_POLICY)
def strict_policy(p):
    """Served with a strict Content-Security-Policy, the page runs as it does without one: the
    window at its place, the exact picture, and its title bar as without the policy."""
    p.show()
    check(p.place()[0] == PLACE, f"under the policy the window is at {p.place()}")
    lit, _ = p.verdict(p.snap("strict"))
    check(lit is None, f"under the policy the idle picture shows {lit}")
    strict = title_bar(p, "title-strict")
    p.server.headers.clear()
    # At an address of its own, which the browser has no copy of with the policy.
    p.browser.navigate(p.server.url + "?without-policy")
    p.wait_for_window()
    free = title_bar(p, "title-free")
    check(strict[:2] == free[:2], f"the title bar is {strict[:2]}, {free[:2]} without the policy")
    # The page draws the title bar's images itself where the policy refuses them, resampled
    # by another path than the browser's for images: a shade apart at most.
    apart = sum(1 for i in range(0, len(free[2]), 3)
                if max(abs(a - b) for a, b in zip(strict[2][i:i + 3], free[2][i:i + 3])) > 96)
    check(apart <= 4, f"{apart} pixels of the title bar differ from those without the policy")
    return f"at {p.place()[0]}, picture exact, title bar as without the policy ({apart} apart)"


@cases(policy="default-src 'self'; script-src 'self'; style-src 'self'")
def policy_refuses_webassembly(p):
    """A host whose policy refuses WebAssembly is named, with what it refused, rather than a
    page that says "Loading" for ever."""
    p.browser.navigate(p.server.url)
    said = said_instead(p, "the refused WebAssembly")
    check("Content-Security-Policy" in said and "script-src" in said, f"the page says {said!r}")
    return repr(said)


def focus_reaches(p, wanted):
    """The focused node of the accessibility tree, once it is `wanted` (role, name)."""
    deadline = time.monotonic() + 10
    while (focused := p.focused_accessible()) != wanted and time.monotonic() < deadline:
        time.sleep(0.1)
    check(focused == wanted, f"the focus is on {focused}, not {wanted}")
    return focused


@cases(not_on=ONLY_CHROMIUM_TREE)
def reader_path(p):
    """With the keyboard from the page's top line, Tab reaches the start button, then the stop
    button, each by its name and role; Space on them starts and stops the signal."""
    p.show()
    p.click_at(p.rect("document.querySelector('header p')"))
    met = []
    for name in (START_NAME, STOP_NAME):
        p.keys("Tab")
        met.append(focus_reaches(p, ("button", name)))
    p.keys("shift+Tab")
    focus_reaches(p, ("button", START_NAME))

    def press(button):
        pressed = p.page_time()
        p.keys(*(["Tab"] if button == STOP_BUTTON else []), "space")
        return pressed
    stopped_on = run_then_stop(p, press=press)
    return f"Tab met {met}; Space started, Tab and Space stopped on {LAMP_NAMES[stopped_on]}"


# The element the browser's focus is on, through Qt's shadow root: its tag and text, or None
# where the focus is on no element of the page's (the browser's own controls, or its body).
FOCUSED = """(() => {
    let element = document.activeElement;
    while (element?.shadowRoot?.activeElement)
        element = element.shadowRoot.activeElement;
    return element && element !== document.body ? [element.localName, element.textContent]
                                                : null;
})()"""


@cases()
def keyboard_leaves_window(p):
    """No keyboard trap: Tab and Shift+Tab move between the window's buttons, and from the last
    button Tab, from the first Shift+Tab, leave the window for what follows and precedes it on
    the page (here a link before and one after it); coming back in, the focus is on the button
    reached first, Qt's focus too, so that Space presses it."""
    p.show()
    p.browser.evaluate("""(() => {
        const link = text => Object.assign(document.createElement('a'),
                                           {href: '#' + text, textContent: text});
        document.querySelector('header').append(link('before'));
        document.querySelector('main').after(link('after'));
    })()""")
    seen = []

    def press(keys, tag, text):
        p.keys(keys)
        p.browser.wait_for(f"(focused => focused?.[0] === {json.dumps(tag)} && "
                           f"focused[1] === {json.dumps(text)})({FOCUSED})",
                           f"{keys} reaching {text}", timeout=10)
        seen.append(f"{keys}: {text}")
    for keys, tag, text in (("Tab", "button", STOP_NAME), ("Tab", "a", "after"),
                            ("shift+Tab", "button", STOP_NAME),
                            ("shift+Tab", "button", START_NAME),
                            ("shift+Tab", "a", "before"), ("Tab", "button", START_NAME)):
        press(keys, tag, text)
    watcher = p.changes(1)
    p.keys("space")
    lit = phases(watcher.readings())
    check(lit == [0], f"Space after tabbing back in lit {lit}, not red")
    return ", ".join(seen) + "; then Space started the signal"


# Once the lamps have changed, half a period on: the page told it was hidden and is shown again,
# as a tab is; then the time of that and of the next change, on the page's clock.
HIDDEN_AND_BACK = """new Promise(done => {
    const readings = window.semaforReadings, seen = readings.length;
    const after = (count, then) =>
        readings.length > count ? then() : setTimeout(() => after(count, then), 5);
    after(seen, () => setTimeout(() => {
        for (const state of ['hidden', 'visible']) {
            Object.defineProperty(document, 'visibilityState', {value: state, configurable: true});
            document.dispatchEvent(new Event('visibilitychange'));
        }
        const shown = performance.now(), count = readings.length;
        after(count, () => done([shown, readings.at(-1)[0]]));
    }, 150));
})"""


@cases()
def back_from_hidden_tab(p):
    """Back from a hidden tab, whose timers the browser slows, the rhythm starts afresh: the
    phase first seen lasts a whole period, not the moment left of one that ran while hidden.
    (The page is told it was hidden and shown again, half a period after a change.)"""
    p.show()
    p.changes(100)
    p.click(START_BUTTON)
    shown, changed = p.browser.evaluate(HIDDEN_AND_BACK)
    low, high = PERIOD_SEEN_MS
    check(low <= changed - shown <= high,
          f"shown again half a period after a change, the next came {changed - shown:.0f} ms on")
    return f"the next change {changed - shown:.0f} ms after the page was shown again"


# Paper the page is printed on: its name, and width and height in cm.
PAPERS = (("A4", 21.0, 29.7), ("Letter", 21.59, 27.94))


@cases(not_on={"webkit": "WebKitGTK's WebDriver does not print"})
def printed_whole(p):
    """Printed on A4 and on Letter, the page shows the window whole, with its picture as it is
    at that moment and both buttons, not a blank or cut-off frame."""
    p.show()
    stopped_on = run_then_stop(p, 1)
    said = []
    for paper, width, height in PAPERS:
        pdf = os.path.join(p.work, f"{paper}.pdf")
        with open(pdf, "wb") as f:
            f.write(base64.b64decode(p.browser.print_page(width, height)))
        # At 96 dots to the inch, a CSS pixel is a dot.
        subprocess.run(["pdftoppm", "-r", "96", "-f", "1", "-l", "1", "-singlefile", pdf,
                        os.path.join(p.work, paper)], check=True)
        page_width, page_height, pixels = read_ppm(os.path.join(p.work, f"{paper}.ppm"))
        at = lambda x, y: pixels[(y * page_width + x) * 3:(y * page_width + x) * 3 + 3]
        dark = lambda x, y: max(at(x, y)) < 48
        # The housing's top-left corner: the first row with a run of its width in black (but a
        # dot or two that printing may scale away), which no line of text has.
        left, top, w, _ = HOUSING
        corner = next(((x, y) for y in range(page_height) for x in range(page_width - w)
                       if dark(x, y) and all(dark(x + i, y) for i in range(w - 4, 0, -6))), None)
        check(corner, f"on {paper}, no housing was printed")
        origin = (corner[0] - IMAGE[0] - left, corner[1] - IMAGE[1] - top)
        check(origin[0] >= 0 and origin[1] >= 0 and origin[0] + 542 <= page_width
              and origin[1] + 525 <= page_height,
              f"on {paper} ({page_width} x {page_height}), the client area at {origin} is cut")
        for name, (x, y, bw, bh) in (("start", START_BUTTON), ("stop", STOP_BUTTON)):
            ink = sum(dark(origin[0] + x + i, origin[1] + y + bh // 2) for i in range(8, bw - 8))
            check(ink > 0, f"on {paper}, the {name} button's caption was not printed")
        lit = []
        for centre, idle, lit_colour in zip(LAMP_CENTRES, IDLE_COLOURS, LIT_COLOURS):
            colour = bytes(at(origin[0] + centre[0], origin[1] + centre[1])).hex()
            near = lambda wanted: all(abs(int(colour[i:i + 2], 16) - int(wanted[i:i + 2], 16))
                                      <= 40 for i in (0, 2, 4))
            check(near(idle) or near(lit_colour), f"on {paper}, a lamp printed #{colour}")
            lit.append(near(lit_colour) and not near(idle))
        shown = [i for i, on in enumerate(lit) if on]
        check(shown == [stopped_on], f"on {paper}, the lamps printed lit are {shown}, where the "
              f"signal stopped on {LAMP_NAMES[stopped_on]}")
        said.append(f"{paper}: whole at {origin}, {LAMP_NAMES[stopped_on]} lit")
    return "; ".join(said)


@cases()
def description_follows(p):
    """The picture's description for readers follows the signal on the page as on the desktop:
    idle at load, the lit lamp while it runs, the lamp it stopped on after."""
    p.show()
    image = ("[...document.querySelector('#qt-shadow-container').shadowRoot"
             ".querySelectorAll('.qt-window-a11y-container [aria-description]')]"
             ".map(e => e.getAttribute('aria-description'))")
    check(IDLE_DESCRIPTION in p.browser.evaluate(image),
          f"at load the descriptions are {p.browser.evaluate(image)}")
    stopped_on = run_then_stop(p)
    wanted = LIT_DESCRIPTIONS[stopped_on]
    described = p.browser.wait_for(f"{image}.includes({json.dumps(wanted)}) && {image}",
                                   f"the description {wanted!r}", timeout=10)
    check(IDLE_DESCRIPTION not in described, f"stopped, the descriptions are {described}")
    if hasattr(p.browser, "accessible_nodes"):
        tree = [node.get("description", {}).get("value") for node in p.accessible_nodes()
                if node.get("description")]
        check(wanted in tree, f"the accessibility tree describes {tree}")
    return f"stopped on {LAMP_NAMES[stopped_on]}: described as {wanted!r}"


@cases(not_on=ONLY_CHROMIUM_TREE)
def accessibility_tree(p):
    """What a screen reader gets from the start, with no hidden switch to find: the buttons
    named by their captions, and the signal's state told on start, and the state it stops in
    told last."""
    p.show()
    p.listen_to_status()
    named = p.accessible_buttons()
    check(sorted(named) == sorted([START_NAME, STOP_NAME]),
          f"the buttons at load are {named}, not the window's two alone")
    stopped_on = run_then_stop(p)
    told = p.wait_for_told(LIT_DESCRIPTIONS[stopped_on])
    check(told == [LIT_DESCRIPTIONS[0], LIT_DESCRIPTIONS[stopped_on]],
          f"told {told}: not the start and the stop alone")
    status = p.accessible_status()
    check(status == LIT_DESCRIPTIONS[stopped_on], f"the status node says {status!r}")
    return f"buttons {named}; told {told}"


def said_instead(p, what, timeout=30):
    """What the page says in the window's place, once it says something."""
    return p.browser.wait_for("document.getElementById('message')?.hidden === false && "
                              "document.getElementById('message-text').textContent",
                              f"the page's word on {what}", timeout=timeout)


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
    p.browser.navigate(p.server.url)
    said = said_instead(p, "the failed download")
    check("semafor.wasm could not be downloaded (404" in said, f"the page says {said!r}")
    return repr(said)


NO_PAGE_SCRIPT = "document.getElementById('no-page-script')"


def page_script(fault):
    """The case for the page's own script missing on the server, or arrived damaged."""
    def case(p):
        # Null-safe: until the page has loaded, the window still shows the blank one before.
        shown = (f"{NO_PAGE_SCRIPT} && getComputedStyle({NO_PAGE_SCRIPT}).visibility === "
                 f"'visible' && getComputedStyle(document.getElementById('loading')).visibility"
                 f" === 'hidden' && {NO_PAGE_SCRIPT}.textContent.replace(/\\s+/g, ' ').trim()")
        if fault == "missing":
            p.server.refuse.add("page.js")
        else:
            # Cut off half-way, as a failed upload leaves it.
            with open(os.path.join(p.folder, "page.js"), "r+", encoding="utf-8") as f:
                f.truncate(len(f.read()) // 2)
        begun = time.monotonic()
        p.browser.navigate(p.server.url)
        said = p.browser.wait_for(shown, f"the page's word on its {fault} script", timeout=15)
        took = time.monotonic() - begun
        check("cannot start" in said and "page.js" in said, f"the page says {said!r}")
        return f"after {took:.1f} s: {said!r}"
    case.__name__ = f"page_script_{fault}"
    case.__doc__ = (f"Where the page's own script is {fault}, the page says within seconds that "
                    "semafor cannot start and why, rather than that it is loading, for ever.")
    return case


for fault in ("missing", "damaged"):
    cases()(page_script(fault))


@cases()
def page_script_runs(p):
    """Where the page's script runs, its word that it did not never shows, long after load
    too."""
    p.show()
    time.sleep(5)
    shown = p.browser.evaluate(f"getComputedStyle({NO_PAGE_SCRIPT}).display !== 'none'")
    check(not shown, "the page says its script did not run, though it did")
    return "not shown"


def wasm_fault(fault):
    """The case for a module that arrives cut off, stops arriving, or arrives whole but
    damaged."""
    def case(p):
        path = os.path.join(p.folder, "semafor.wasm")
        if fault == "damaged":
            # Its bytes all there, some of them wrong, as a broken copy on the server has them.
            with open(path, "r+b") as f:
                f.seek(os.path.getsize(path) // 2)
                f.write(b"\xff" * 4096)
        else:
            getattr(p.server, fault).add("semafor.wasm")
        begun = time.monotonic()
        p.browser.navigate(p.server.url)
        said = said_instead(p, f"a module {fault}", timeout=60)
        took = time.monotonic() - begun
        wanted = {"cut": ("broke off at", "connection"), "stall": ("nothing arrived", "connection"),
                  "damaged": ("damaged", "site's copy")}[fault]
        check(all(word in said for word in wanted), f"the page says {said!r}")
        check(fault != "damaged" or "connection" not in said,
              f"the page blames the connection for a damaged copy: {said!r}")
        check(".." not in said and said.count(". .") == 0, f"the page says {said!r}")
        check(p.browser.evaluate("!document.getElementById('restart').hidden"),
              "no way to start semafor again")
        return f"after {took:.0f} s: {said!r}"
    case.__name__ = {"cut": "wasm_cut_off", "stall": "wasm_stalled",
                     "damaged": "wasm_damaged"}[fault]
    case.__doc__ = {"cut": "A module whose download breaks off half-way is said to have broken "
                           "off, how far it came, and the connection blamed.",
                    "stall": "A download that stops bringing anything is given up after a "
                             "bounded time, said so, and offered to be tried again.",
                    "damaged": "A module that arrives whole but damaged is said to be damaged, "
                               "the site's copy blamed, not the connection."}[fault]
    return case


for fault in ("cut", "stall", "damaged"):
    cases()(wasm_fault(fault))


@cases(not_on={"firefox": "Firefox's WebDriver BiDi sends the console as events, which the "
                         "shared Firefox session passes on to no case",
               "webkit": "WebDriver reads no console in WebKit"})
def quiet_console(p):
    """A normal load and a cycle write nothing to the console, and the failure paths leave
    nothing uncaught."""
    p.browser.listen_to_console()
    p.show()
    run_then_stop(p, 1)
    written = p.browser.console()
    check(not written, f"a normal load wrote {written}")
    for refused in ("semafor.js", "semafor.wasm"):
        p.server.refuse.add(refused)
        p.browser.listen_to_console()
        p.browser.navigate(p.server.url + f"?without-{refused}")
        said_instead(p, f"the refused {refused}")
        uncaught = [text for level, text in p.browser.console() if level == "uncaught"]
        check(not uncaught, f"without {refused}, left uncaught: {uncaught}")
        p.server.refuse.clear()
    return "nothing written at a normal load; nothing uncaught without semafor.js or semafor.wasm"


@cases(webassembly=False, not_on={"webkit": NO_PRELOAD})
def no_webassembly(p):
    """A browser without WebAssembly is said so."""
    p.browser.navigate(p.server.url)
    said = said_instead(p, "a browser without WebAssembly")
    check("cannot run WebAssembly" in said, f"the page says {said!r}")
    return repr(said)


@cases()
def from_disk(p):
    """Opened from the disk, the page says that it must be served, and how."""
    p.browser.navigate(f"file://{p.folder}/index.html")
    said = said_instead(p, "the page opened from the disk")
    command = p.browser.evaluate("document.querySelector('#message-command code').textContent")
    check("must be served" in said, f"the page says {said!r}")
    check(command == "python3 -m http.server 8000 --bind 127.0.0.1", f"the command is {command!r}")
    return f"{said!r}: {command}"


# What the page says and shows while it loads, each time it changes: its text, and whether its
# bar knows the whole (its maximum) and how far it is (its value).
LOADING_WATCH = """new MutationObserver(() => {
    const text = document.getElementById('loading-text')?.textContent;
    const bar = document.getElementById('progress');
    if (text && text !== window.semaforLoading?.at(-1)?.[0])
        (window.semaforLoading ??= []).push(
            [text, bar.hasAttribute('max') && bar.max, bar.hasAttribute('value') && bar.value]);
}).observe(document, {childList: true, subtree: true, characterData: true});"""


def download_progress(sized):
    """The case for a server that sends the module's length, or does not."""
    def case(p):
        if not sized:
            p.server.unsized.add("semafor.wasm")
        p.browser.on_new_document(LOADING_WATCH)
        p.show()
        seen = p.browser.evaluate("window.semaforLoading") or []
        size = os.path.getsize(os.path.join(p.folder, "semafor.wasm"))
        downloading = [s for s in seen if s[0].startswith("Downloading semafor: ")]
        check(downloading, f"the page never said how much had arrived: {seen}")
        check(seen[-1][0] == "Compiling semafor…", f"the page did not say it compiles: {seen}")
        total = f" of {size / 1e6:.1f} MB" if sized else None
        for text, maximum, value in downloading:
            if sized:
                check(text.endswith(total + "…") and maximum == size and 0 < value <= size,
                      f"with the length sent, the page showed {text!r}, bar {value} of {maximum}")
            else:
                check(" of " not in text and maximum is False and value is False,
                      f"with no length sent, the page showed {text!r}, bar {value} of {maximum}")
        return f"{len(downloading)} steps, {downloading[-1][0]!r}, then {seen[-1][0]!r}"
    case.__name__ = "download_progress" + ("" if sized else "_unsized")
    case.__doc__ = ("While the module downloads, the page shows how much has arrived, "
                    + ("of the length the server sends" if sized else
                       "with a bar that only says it is busy where the server sends no length")
                    + ", and says when it compiles.")
    return case


for sized in (True, False):
    cases(not_on={"webkit": NO_PRELOAD})(download_progress(sized))


@cases(dark=True, not_on={"firefox": "Firefox's WebDriver BiDi emulates no colour scheme",
                       "webkit": "WebKitGTK's WebDriver emulates no colour scheme"})
def dark_theme(p):
    """In a dark theme, and where the browser darkens pages of its own accord, the page stays
    light, whole, as the window Qt draws on it does: the page's top line white, the screen
    area its light grey, the window's picture exact."""
    p.show()
    lit, _ = p.verdict(p.snap("dark"))
    check(lit is None, f"in a dark theme the idle picture shows {lit}")
    header, screen = p.rect("document.querySelector('header')"), p.rect(SCREEN)
    seen = {}
    # A point of each part with nothing drawn on it: the line's right end, the area's
    # top-left corner, left of the window.
    for name, (x, y), wanted in (("the top line", (header[2] - 3, header[1] + 3), "ffffff"),
                                 ("the screen area", (screen[0] + 3, screen[1] + 3), "d4d0c8")):
        png = os.path.join(p.work, f"{name}.png")
        p.browser.screenshot(png, (x, y, 1, 1))
        pixel = subprocess.run(["convert", png, "-format", "%[hex:p{0,0}]", "info:"],
                               check=True, capture_output=True, text=True).stdout.strip()
        seen[name] = pixel.lower()[:6]
        check(seen[name] == wanted, f"in a dark theme {name} is #{seen[name]}, not #{wanted}")
    return f"light page ({seen}) and window"


@cases(not_on={"firefox": "Debian's Firefox draws its serif and sans-serif alike"})
def title_font(p):
    """The window's title is drawn in a sans-serif, as a desktop's title bar and its buttons
    are, not in the browser's serif."""
    p.show()
    widths = p.browser.evaluate(f"""(() => {{
        const title = {TITLE_BAR};
        const width = family => {{
            const probe = document.createElement('span');
            probe.textContent = title.textContent;
            probe.style.font = getComputedStyle(title).font;
            if (family) probe.style.fontFamily = family;
            title.after(probe);
            const w = probe.getBoundingClientRect().width;
            probe.remove();
            return w;
        }};
        return [width(''), width('sans-serif'), width('serif')];
    }})()""")
    title, sans, serif = widths
    if abs(sans - serif) <= 0.5:
        raise Skip(f"this browser draws its serif and sans-serif alike ({serif:.1f} px wide)")
    check(abs(title - serif) > 0.5 and abs(title - sans) <= 0.5,
          f"the title is {title:.1f} px wide; in sans-serif {sans:.1f}, in serif {serif:.1f}")
    return f"the title is {title:.1f} px wide, as in sans-serif (serif: {serif:.1f})"


@cases()
def audit(p):
    """axe-core finds no violation on the page, the parts Qt adds included; the page has a
    description for search engines, and the window's texts are marked Slovak, the page's own
    English."""
    if not os.path.exists(p.tools.axe):
        raise Skip(f"axe-core is not installed at {p.tools.axe} (scripts/setup --web)")
    p.show()
    p.listen_to_status()
    run_then_stop(p, 1)
    violations = p.audit(p.tools.axe)
    check(not violations, f"axe-core: {violations}")
    languages = p.browser.evaluate(f"""[document.documentElement.lang,
        document.querySelector('#qt-shadow-container').closest('[lang]')?.lang,
        document.getElementById('semafor-status').closest('[lang]')?.lang,
        document.querySelector('meta[name=description]')?.content]""")
    check(languages[:3] == ["en", "sk", "sk"] and languages[3],
          f"languages of the page, the window and the status, and the description: {languages}")
    return f"no violation; languages {languages[:3]}"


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
        self.axe = arguments.axe


def run(arguments, function, settings):
    with open(arguments.browser, encoding="utf-8") as f:
        endpoint = json.load(f)
    engine = {"chromium": Chromium, "firefox": Firefox, "webkit": WebKit}[endpoint["engine"]]
    # A browser that ends in a way that says nothing of the page is replaced, and the case run
    # once more. Any other end of a browser still fails the case.
    for attempt in (1, 2):
        browser, page = engine(endpoint), None
        try:
            page = Page(unpack(arguments.package), Tools(arguments), browser, **settings)
            return function(page)
        except EngineFault as fault:
            if attempt == 2:
                raise
            print(f"{fault}; the case runs again in a new browser", file=sys.stderr)
        finally:
            if page:
                page.close()
            else:
                browser.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for option in ("package", "picture", "captions", "axe", "browser"):
        parser.add_argument("--" + option)
    parser.add_argument("--engine", choices=("chromium", "firefox", "webkit"), default="chromium",
                        help="with --list, the cases of this engine")
    return cases.main(parser, ["package", "picture", "captions", "axe", "browser"], run,
                      where="engine")


if __name__ == "__main__":
    sys.exit(main())
