#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""The one browser of an engine that every web case of a stage shares: each case opens a
window of its own in it, with a profile of its own, and closes it again.

    web_browser.py start chromium|firefox|webkit STATE
                                                  start it, and say in STATE where it is
    web_browser.py stop STATE                     end it
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

from harness.bidi import Proxy, launch_firefox
from harness.browser import launch_chromium
from harness.webkit import launch_webkit
from harness.checks import Failure


def serve(engine, state):
    """Runs the browser until told to end (SIGTERM), then ends it."""
    profile = tempfile.mkdtemp(prefix=f"semafor-{engine}.")
    ended = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: ended.set())
    proxy = None
    if engine == "chromium":
        process, endpoint = launch_chromium(profile)
    elif engine == "webkit":
        # WebKit's browsers are each case's own; what they share is the X server they show on.
        process, endpoint = launch_webkit()
    else:
        process, address = launch_firefox(profile)
        proxy = Proxy(address)
        endpoint = {"engine": engine, "proxy": proxy.url}
    with open(state + ".new", "w", encoding="utf-8") as f:
        json.dump({**endpoint, "pid": os.getpid()}, f)
    os.replace(state + ".new", state)
    ended.wait()
    if proxy:
        proxy.close()
    process.terminate()
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()
    shutil.rmtree(profile, ignore_errors=True)


def start(engine, state):
    if os.path.exists(state):
        os.remove(state)
    log = open(state + ".log", "w", encoding="utf-8")
    server = subprocess.Popen([sys.executable, __file__, "serve", engine, state],
                              stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
    deadline = time.monotonic() + 90
    while not os.path.exists(state):
        if server.poll() is not None or time.monotonic() > deadline:
            server.kill()
            with open(state + ".log", encoding="utf-8") as f:
                raise Failure(f"{engine} did not start: {f.read().strip()}")
        time.sleep(0.1)
    print(f"{engine} started for the web cases")


def stop(state):
    with open(state, encoding="utf-8") as f:
        pid = json.load(f)["pid"]
    os.remove(state)
    os.kill(pid, signal.SIGTERM)
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        try:
            os.kill(pid, 0)
        except ProcessLookupError:
            break
        time.sleep(0.1)
    print("the browser ended")


def main():
    try:
        if sys.argv[1:2] == ["serve"]:
            serve(*sys.argv[2:4])
        elif sys.argv[1:2] == ["start"] and sys.argv[2] in ("chromium", "firefox", "webkit"):
            start(*sys.argv[2:4])
        elif sys.argv[1:2] == ["stop"]:
            stop(sys.argv[2])
        else:
            print(__doc__, file=sys.stderr)
            return 2
    except (Failure, OSError) as error:
        print(f"FAIL web_browser: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
