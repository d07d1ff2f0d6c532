#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""The web page's download sizes and its start-up in headless Chromium, beside the toolkit's
floor (bench_floor built for the web: the same window with only Qt's own buttons and icon,
on the same page), and, given Lighthouse, its scores. A measurement, not a test: it prints
tables and never fails on a figure.

    bench_web.py --page FOLDER --floor FOLDER [--variant NAME=FOLDER...] [--runs N]
                 [--lighthouse PROGRAM]

FOLDER is a build folder for the web: its src/ (or bench/, for the floor) holds the module.
PROGRAM is Lighthouse's command line; it runs the page, served plain and served with brotli,
as a phone and as a desktop (Lighthouse's own throttling for each), three times each.
It uses the tests' harness: PYTHONPATH names tests/e2e (scripts/bench sets it).
"""
import argparse
import gzip
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

from harness.browser import Server, own_chromium
from harness.page import CANVAS
from harness.signal import IDLE_COLOURS, LAMP_CENTRES

# A frame is complete when a button's face is painted and, for the program, the red lamp
# shows; the floor has no lamp. The stop button's: the start button has the focus at load, and
# a focused face is another colour. Checked on every animation frame from the page's start,
# and timed from the navigation (performance.now()).
BUTTON_FACE = (442, 100, "f4f4f4")
RED_LAMP = (*LAMP_CENTRES[0], IDLE_COLOURS[0])
WATCH = """(() => {
    const wanted = %s;
    const hex = v => v.toString(16).padStart(2, '0');
    const look = () => {
        const canvas = %s;
        if (canvas && canvas.width > 0) {
            const context = canvas.getContext('2d');
            const scale = canvas.width / canvas.getBoundingClientRect().width;
            if (wanted.every(([x, y, colour]) => {
                const [r, g, b] =
                    context.getImageData(Math.floor(x * scale), Math.floor(y * scale), 1, 1).data;
                return hex(r) + hex(g) + hex(b) === colour;
            })) {
                window.semaforFirstFrame = performance.now();
                return;
            }
        }
        requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
})()"""


def sizes(path, brotli=True):
    """Raw, gzip -9 and brotli -q 11 sizes; brotli, a minute and more on a large module, only
    where asked."""
    with open(path, "rb") as f:
        data = f.read()
    compressed = (subprocess.run(["brotli", "-q", "11", "-c", path], capture_output=True,
                                 check=True).stdout if brotli else None)
    return len(data), len(gzip.compress(data, 9, mtime=0)), compressed


def page_folder(build, program):
    """The shipped page with `program`'s module in it: the program's own files, or the floor's
    put in their place."""
    folder = tempfile.mkdtemp(prefix="semafor-bench.")
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "packaging", "web")
    for name in ("index.html", "page.js", "page.css"):
        shutil.copy(os.path.join(source, name), folder)
    where = os.path.join(build, "bench" if program == "bench_floor" else "src")
    shutil.copy(os.path.join(build, "src", "qtloader.js"), folder)
    for kind in ("js", "wasm"):
        shutil.copy(os.path.join(where, f"{program}.{kind}"),
                    os.path.join(folder, f"semafor.{kind}"))
    if program == "bench_floor":
        with open(os.path.join(folder, "semafor.js"), encoding="utf-8") as f:
            loader = f.read()
        with open(os.path.join(folder, "semafor.js"), "w", encoding="utf-8") as f:
            f.write(loader.replace("bench_floor_entry", "semafor_entry"))
    return folder


def first_frame(folder, wanted):
    server = Server(folder)
    try:
        with own_chromium() as browser:
            browser.set_viewport(1280, 800, 1)
            browser.on_new_document(WATCH % ([list(w) for w in wanted], CANVAS))
            browser.navigate(server.url)
            return browser.wait_for("window.semaforFirstFrame", "the first complete frame")
    finally:
        server.close()


# Lighthouse's four categories, as its report names them, and the column each is shown in.
CATEGORIES = (("performance", "perf."), ("accessibility", "a11y"),
              ("best-practices", "practices"), ("seo", "SEO"))


def lighthouse(program, folder, runs=3):
    """Lighthouse's medians for the page in `folder`: by way of serving it (plain, brotli) and
    form factor (mobile, desktop), each category's score, and the total blocking time and the
    largest contentful paint in ms."""
    for name in ("semafor.wasm", "semafor.js", "qtloader.js", "page.js", "page.css"):
        path = os.path.join(folder, name)
        if not os.path.exists(path + ".br"):
            subprocess.run(["brotli", "-q", "11", "-k", path], check=True)
    found = {}
    with tempfile.TemporaryDirectory() as work:
        for served in ("plain", "brotli"):
            server = Server(folder, brotli=served == "brotli")
            try:
                for form in ("mobile", "desktop"):
                    reports = []
                    for run in range(runs):
                        report = os.path.join(work, f"{served}-{form}-{run}.json")
                        subprocess.run(
                            [program, server.url, "--quiet", "--output=json",
                             f"--output-path={report}",
                             "--chrome-flags=--headless=new --no-sandbox",
                             *(["--preset=desktop"] if form == "desktop" else [])],
                            check=True, env={**os.environ,
                                             "CHROME_PATH": shutil.which("chromium") or ""})
                        with open(report, encoding="utf-8") as f:
                            reports.append(json.load(f))
                    found[served, form] = (
                        [statistics.median(round(r["categories"][c]["score"] * 100)
                                           for r in reports) for c, _ in CATEGORIES]
                        + [statistics.median(r["audits"][a]["numericValue"] for r in reports)
                           for a in ("total-blocking-time", "largest-contentful-paint")])
            finally:
                server.close()
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--page", required=True)
    parser.add_argument("--floor", required=True)
    parser.add_argument("--variant", action="append", default=[])
    parser.add_argument("--runs", type=int, default=21)
    parser.add_argument("--lighthouse")
    arguments = parser.parse_args()

    print("Download sizes, bytes (gzip -9, brotli -q 11; brotli for the page and the floor)")
    print(f"{'file':<34}{'raw':>12}{'gzip':>12}{'brotli':>12}")
    rows = [("semafor.wasm", os.path.join(arguments.page, "src", "semafor.wasm")),
            ("semafor.js", os.path.join(arguments.page, "src", "semafor.js")),
            ("qtloader.js", os.path.join(arguments.page, "src", "qtloader.js")),
            ("index.html", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                        "packaging", "web", "index.html")),
            ("floor: bench_floor.wasm", os.path.join(arguments.floor, "bench", "bench_floor.wasm"))]
    for variant in arguments.variant:
        name, build = variant.split("=", 1)
        rows.append((f"{name}: semafor.wasm", os.path.join(build, "src", "semafor.wasm")))
    totals = [0, 0, 0]
    for name, path in rows:
        page = ":" not in name
        raw, gz, br = sizes(path, brotli=page or name.startswith("floor"))
        br = len(br) if br is not None else None
        print(f"{name:<34}{raw:>12,}{gz:>12,}" + (f"{br:>12,}" if br is not None else f"{'':>12}"))
        if page:
            totals = [t + v for t, v in zip(totals, (raw, gz, br))]
    print(f"{'the page (the four above)':<34}{totals[0]:>12,}{totals[1]:>12,}{totals[2]:>12,}")

    pages = {"semafor": (page_folder(arguments.page, "semafor"), [BUTTON_FACE, RED_LAMP]),
             "floor": (page_folder(arguments.floor, "bench_floor"), [BUTTON_FACE])}
    for variant in arguments.variant:
        name, build = variant.split("=", 1)
        pages[name] = (page_folder(build, "semafor"), [BUTTON_FACE, RED_LAMP])
    times = {name: [] for name in pages}
    # Taken in turns, so that whatever else the machine does falls on all alike.
    for _ in range(arguments.runs):
        for name, (folder, wanted) in pages.items():
            times[name].append(first_frame(folder, wanted))
    print()
    print("Navigation to the first complete frame in headless Chromium, ms "
          f"({arguments.runs} runs each)")
    # Each run against the floor's run beside it, as the machine's pace drifts; and the medians.
    print(f"{'':<24}{'median':>10}{'min':>10}{'max':>10}{'/ floor':>10}{'by run':>10}")
    floor = statistics.median(times["floor"])
    for name, values in times.items():
        median = statistics.median(values)
        by_run = statistics.median(v / f for v, f in zip(values, times["floor"]))
        print(f"{name:<24}{median:>10.0f}{min(values):>10.0f}{max(values):>10.0f}"
              f"{median / floor:>10.3f}{by_run:>10.3f}")

    if arguments.lighthouse:
        found = lighthouse(arguments.lighthouse, pages["semafor"][0])
        print()
        print("Lighthouse, medians of 3 runs: scores, total blocking time and largest contentful "
              "paint (ms)")
        print(f"{'':<18}" + "".join(f"{label:>11}" for _, label in CATEGORIES)
              + f"{'TBT':>8}{'LCP':>8}")
        for (served, form), values in found.items():
            *scores, blocking, painted = values
            print(f"{served + ', ' + form:<18}" + "".join(f"{v:>11.0f}" for v in scores)
                  + f"{blocking:>8.0f}{painted:>8.0f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
