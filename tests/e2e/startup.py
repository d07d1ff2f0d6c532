#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""Starts the built program where no window can be opened, or on a platform without a screen
of its own, and checks what a user in a terminal gets: for a fatal cause, Qt's explanation,
then one line naming the cause, and status 1; never a crash or an abort with a core dump.

    startup.py --program PATH --picture PICTURE CASE
    startup.py --list
"""
import argparse
import glob
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

from harness.cases import Cases
from harness.checks import Failure, check
from harness.xserver import start_xvfb

COOKIE = "0123456789abcdef0123456789abcdef"
WRONG_COOKIE = "fedcba9876543210fedcba9876543210"


def clean_env(**changes):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY")}
    env.update(changes)
    return env


def fails_with(program, env, explanation, cause, args=()):
    """Runs the program to its end: status 1, Qt's explanation, then our one line."""
    run = subprocess.run([program, *args], env=env, capture_output=True, text=True, timeout=30)
    check(run.returncode == 1, f"exit status {run.returncode}; stderr: {run.stderr}")
    lines = run.stderr.splitlines()
    ours = [line for line in lines if line.startswith("semafor:")]
    check(len(ours) == 1 and lines[-1] == ours[0], f"not one closing line of ours: {lines}")
    check(re.fullmatch("semafor: cannot open a window: " + cause, ours[0]),
          f"the cause reads: {ours[0]}")
    check(any(explanation in line for line in lines[:-1]),
          f"Qt's explanation '{explanation}' is missing: {lines}")
    return ours[0]


def keeps_running(program, env, args=(), seen=None):
    """Runs the program for a while on a platform that needs no display; it must not end.
    `seen`, where given, is asked meanwhile what the window showed."""
    with tempfile.TemporaryDirectory(prefix="semafor-frames-") as folder, \
            tempfile.TemporaryFile("w+") as errors:
        app = subprocess.Popen([program, *args], env=env, cwd=folder, stdout=subprocess.DEVNULL,
                               stderr=errors, text=True)
        try:
            shown = seen(folder, app) if seen else None
            app.wait(timeout=3)
        except subprocess.TimeoutExpired:
            app.send_signal(signal.SIGTERM)
            app.wait(timeout=10)
            return f"{shown}, still running after 3 s" if shown else "still running after 3 s"
        finally:
            if app.poll() is None:
                app.kill()
                app.wait()
        errors.seek(0)
        raise Failure(f"ended with status {app.returncode}: {errors.read()}")


def idle_window_in(picture):
    """What the minimal platform showed: it keeps each frame it shows as outputNNNN.png in the
    program's working folder. The latest must be the idle window, judged by the picture probe;
    a frame still being written is read again."""
    def seen(folder, app):
        deadline = time.monotonic() + 20
        said = "no frame shown"
        while time.monotonic() < deadline and app.poll() is None:
            frames = sorted(glob.glob(os.path.join(folder, "output*.png")))
            if frames:
                run = subprocess.run([picture, frames[-1], "1"], capture_output=True, text=True,
                                     env=clean_env(QT_QPA_PLATFORM="offscreen"), timeout=30)
                said = (run.stdout + run.stderr).strip()
                if run.returncode == 0 and said == "idle":
                    return f"window shown with the idle signal ({os.path.basename(frames[-1])})"
            time.sleep(0.1)
        raise Failure(f"the window was not seen with the idle signal: {said}")
    return seen


cases = Cases()


def free_display():
    """A display number on which no X server listens."""
    number = 99
    while os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
        number += 1
    return f":{number}"


@cases()
def offscreen(program, picture):
    return keeps_running(program, clean_env(QT_QPA_PLATFORM="offscreen"))


@cases()
def minimal(program, picture):
    return keeps_running(program, clean_env(QT_DEBUG_BACKINGSTORE="1"),
                         args=["-platform", "minimal"], seen=idle_window_in(picture))


@cases()
def bogus_plugin(program, picture):
    return fails_with(program, clean_env(QT_QPA_PLATFORM="bogus"),
                      'Could not find the Qt platform plugin "bogus"',
                      r'there is no Qt platform plugin named "bogus" \(available: .*xcb.*\)')


@cases()
def missing_display(program, picture):
    display = free_display()
    return fails_with(program, clean_env(DISPLAY=display),
                      f"could not connect to display {display}",
                      f"no display is reachable at {display} .*")


@cases()
def remote_display(program, picture):
    """A display over TCP, which the program cannot look at by itself: Qt's words stand."""
    return fails_with(program, clean_env(DISPLAY="127.0.0.1:99"),
                      "could not connect to display 127.0.0.1:99",
                      r"could not connect to the X display 127\.0\.0\.1:99 \(what Qt and the "
                      r"display said is above.*\)")


@cases()
def wrong_cookie(program, picture):
    """An X server that is there, but demands a cookie the program does not have."""
    with tempfile.TemporaryDirectory(prefix="semafor-auth-") as folder:
        server_auth = os.path.join(folder, "server")
        client_auth = os.path.join(folder, "client")
        # The server reads every cookie in its file, whatever display the entry names.
        subprocess.run(["xauth", "-f", server_auth, "add", ":0", ".", COOKIE], check=True,
                       capture_output=True)
        xvfb, display = start_xvfb("-auth", server_auth)
        try:
            subprocess.run(["xauth", "-f", client_auth, "add", display, ".", WRONG_COOKIE],
                           check=True, capture_output=True)
            return fails_with(program, clean_env(DISPLAY=display, XAUTHORITY=client_auth),
                              f"could not connect to display {display}",
                              f"the X display {display} refused the connection .*")
        finally:
            xvfb.kill()
            xvfb.wait()


@cases()
def linuxfb(program, picture):
    return fails_with(program, clean_env(QT_QPA_PLATFORM="linuxfb:fb=/nonexistent/fb0"),
                      "linuxfb: Failed to initialize screen",
                      'the "linuxfb" platform found no screen')


def run(arguments, case, _):
    with tempfile.TemporaryDirectory(prefix="semafor-startup-") as runtime:
        os.environ["XDG_RUNTIME_DIR"] = runtime
        return case(arguments.program, arguments.picture)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program")
    parser.add_argument("--picture")
    return cases.main(parser, ["program", "picture"], run)


if __name__ == "__main__":
    sys.exit(main())
