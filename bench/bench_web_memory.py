#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""The memory of the page while the signal runs for a long time, in Chromium, Firefox and
WebKit side by side: the memory of all of each engine's processes (their PSS), every few
minutes, from the first complete frame with the cycle started, and how much it grew a minute
(a least-squares line through the samples). A measurement, not a test: it prints a table and
never fails on a figure.

    bench_web_memory.py --package ZIP [--minutes 60] [--every 5]

It uses the tests' harness: PYTHONPATH names tests/e2e (scripts/bench sets it).
"""
import argparse
import os
import shutil
import tempfile
import threading
import time

from harness.bidi import Firefox, Proxy, launch_firefox
from harness.browser import Chromium, launch_chromium
from harness.page import Page, unpack
from harness.signal import START_BUTTON
from harness.webkit import WebKit, launch_webkit

ENGINES = ("chromium", "firefox", "webkit")


def descendants(pid):
    """`pid` and every process below it."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat", encoding="utf-8") as f:
                    parent = int(f.read().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                continue
            children.setdefault(parent, []).append(int(entry))
    found, waiting = [], [pid]
    while waiting:
        current = waiting.pop()
        found.append(current)
        waiting.extend(children.get(current, []))
    return found


def resident_mb(pid):
    """The memory of `pid` and its descendants, in MB: their proportional set size, in which a
    page that processes share counts once between them, not once in each."""
    total = 0
    for process in descendants(pid):
        try:
            with open(f"/proc/{process}/smaps_rollup", encoding="utf-8") as f:
                total += next(int(line.split()[1]) for line in f if line.startswith("Pss:"))
        except (OSError, StopIteration):
            pass
    return total / 1024


class Tools:
    picture = captions = axe = None


def run(engine, package, minutes, every, samples):
    """Shows the page in `engine`, starts the signal, and samples its processes' memory."""
    profile = tempfile.mkdtemp(prefix=f"semafor-bench-{engine}.")
    stop = []
    try:
        if engine == "chromium":
            process, endpoint = launch_chromium(profile)
            stop.append(process)
            browser, root = Chromium(endpoint), process.pid
        elif engine == "firefox":
            process, address = launch_firefox(profile)
            proxy = Proxy(address)
            stop.append(process)
            browser, root = Firefox({"proxy": proxy.url}), process.pid
        else:
            process, endpoint = launch_webkit()
            stop.append(process)
            browser = WebKit(endpoint)
            root = browser.driver.pid
        page = Page(unpack(package), Tools(), browser)
        page.show()
        page.click(START_BUTTON)
        begun = time.monotonic()
        for minute in range(0, minutes + 1, every):
            time.sleep(max(0.0, begun + minute * 60 - time.monotonic()))
            samples[engine][minute] = resident_mb(root)
        page.close()
    except Exception as error:  # a measurement: say what failed, and go on with the others
        samples[engine]["error"] = str(error)
    finally:
        for process in stop:
            process.kill()
        shutil.rmtree(profile, ignore_errors=True)


def slope(points):
    """Least squares: MB a minute."""
    n = len(points)
    if n < 2:
        return float("nan")
    mx = sum(x for x, _ in points) / n
    my = sum(y for _, y in points) / n
    return (sum((x - mx) * (y - my) for x, y in points)
            / sum((x - mx) ** 2 for x, _ in points))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--package", required=True)
    parser.add_argument("--minutes", type=int, default=60)
    parser.add_argument("--every", type=int, default=5)
    arguments = parser.parse_args()
    samples = {engine: {} for engine in ENGINES}
    threads = [threading.Thread(target=run, args=(engine, arguments.package, arguments.minutes,
                                                  arguments.every, samples))
               for engine in ENGINES]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    print(f"Memory (PSS) of each engine's processes, MB, with the signal running "
          f"({arguments.minutes} min, a sample every {arguments.every} min)")
    print("| minute | " + " | ".join(ENGINES) + " |")
    print("|---|" + "---|" * len(ENGINES))
    for minute in range(0, arguments.minutes + 1, arguments.every):
        row = [f"{samples[e][minute]:.1f}" if minute in samples[e] else "" for e in ENGINES]
        print(f"| {minute} | " + " | ".join(row) + " |")
    growth = []
    for engine in ENGINES:
        points = [(m, mb) for m, mb in samples[engine].items() if isinstance(m, int)]
        growth.append(f"{slope(points):+.2f}")
    print("| MB a minute | " + " | ".join(growth) + " |")
    for engine in ENGINES:
        if "error" in samples[engine]:
            print(f"{engine}: {samples[engine]['error']}")


if __name__ == "__main__":
    main()
