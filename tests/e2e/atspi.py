#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""Reads the real program the way a screen reader does: over AT-SPI, with pyatspi, on a
private D-Bus session bus with its own accessibility bus, the program in an Xvfb of its own.
Checks the roles, names, description and extents of the window, the buttons and the image,
presses the buttons through their action interface, follows the image's description while
the signal cycles, and follows what the program tells a screen reader to say: the start, and
the state the signal stops in, last, even when the stop comes right after an announcement.

    atspi.py --program PATH --launcher PATH-OF-at-spi-bus-launcher [--announcements]

It needs Debian's python3 with python3-pyatspi, dbus-daemon and at-spi2-core.
"""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from harness.checks import Failure, check
from harness.signal import (IDLE_DESCRIPTION, IMAGE, IMAGE_NAME, LIT_DESCRIPTIONS, PLACE,
                            START_NAME, STOP_NAME, WINDOW_NAME)
from harness.watch import FROZEN_MS, check_order
from harness.xserver import start_xvfb


def start_session_bus():
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    address = bus.stdout.readline().strip()
    check(address, "the session bus did not start")
    return bus, address


def pump_events():
    """Lets pyatspi take in what the bus has sent: its view of the desktop, events."""
    from gi.repository import GLib
    while GLib.MainContext.default().iteration(False):
        pass


def wait_for(what, find, timeout=30.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        pump_events()
        found = find()
        if found:
            return found
        time.sleep(0.05)
    raise Failure(f"{what} did not appear")


def follow_description(image, changes):
    """The image's description as it is, then each change of it, until it has changed
    `changes` times, however long that takes: a minute only ends a wait on a signal that has
    stopped."""
    shown = [image.description]
    deadline = time.monotonic() + 60
    while len(shown) <= changes:
        check(time.monotonic() < deadline, f"the description stopped changing: {shown}")
        pump_events()
        if image.description != shown[-1]:
            shown.append(image.description)
        time.sleep(0.02)
    return shown


def descendants(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield child
            yield from descendants(child)


def test(pyatspi, program_pid, announcements):
    desktop = pyatspi.Registry.getDesktop(0)

    def application():
        for app in desktop:
            if app is not None and app.get_process_id() == program_pid:
                return app
        return None

    app = wait_for("the program on the accessibility bus", application)
    frame = wait_for("its window", lambda: app.childCount and app.getChildAtIndex(0))
    # Roles are compared by value: their names differ between versions of libatspi.
    check(frame.getRole() == pyatspi.ROLE_FRAME, f"the window is a {frame.getRoleName()}")
    check(frame.name == WINDOW_NAME, f"the window is named {frame.name!r}")

    nodes = list(descendants(frame))
    by_name = {node.name: node for node in nodes}
    start, stop = by_name.get(START_NAME), by_name.get(STOP_NAME)
    check(start and stop, f"buttons missing among {[n.name for n in nodes]}")
    check(start.getRole() == stop.getRole() == pyatspi.ROLE_PUSH_BUTTON,
          f"buttons' roles {start.getRoleName()}, {stop.getRoleName()}")
    image = by_name.get(IMAGE_NAME)
    check(image is not None, f"no object named {IMAGE_NAME}")
    check(image.getRole() == pyatspi.ROLE_IMAGE, f"the image is a {image.getRoleName()}")
    check(image.description == IDLE_DESCRIPTION, f"the idle image says {image.description!r}")
    extents = image.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    where = (extents.x, extents.y, extents.width, extents.height)
    # No window manager: the client area is at the window's place, the image inside it.
    x, y, width, height = IMAGE
    check(where == (PLACE[0] + x, PLACE[1] + y, width, height), f"image extents {where}")
    focusable = image.getState().contains(pyatspi.STATE_FOCUSABLE)
    check(not focusable, "the image can take the focus")

    # Before Qt had announcements, a notification that never shows carries them.
    notifications = [n for n in nodes if n.getRole() == pyatspi.ROLE_NOTIFICATION]
    wanted = 0 if announcements else 1
    check(len(notifications) == wanted, f"{len(notifications)} notifications in the window")

    # Start through the action interface and follow the description while the signal cycles.
    start.queryAction().doAction(0)
    shown = follow_description(image, 8)
    stop.queryAction().doAction(0)
    check(shown[0] == IDLE_DESCRIPTION and shown[1] == LIT_DESCRIPTIONS[0], f"the cycle began {shown[:2]}")
    check_order([LIT_DESCRIPTIONS.index(description) for description in shown[1:]])
    # The action has been done when its call returns: a stopped signal's description stays.
    pump_events()
    frozen = image.description
    time.sleep(FROZEN_MS / 1000)
    pump_events()
    check(image.description == frozen, "the description changed after stop")
    return (f"frame {WINDOW_NAME}, image {IMAGE_NAME} at {where}, {len(shown) - 1} lamp changes described, "
            f"frozen on {frozen!r}")


def listen_for_announcements(pyatspi, program_pid, announcements):
    """Starts collecting what the program tells a screen reader to say, wherever the focus
    is: with Qt 6.8 and newer its announcements, before them its notifications showing up.
    Returns the list it fills, of (seconds since the epoch, text)."""
    told = []

    def from_program(event):
        return event.host_application.get_process_id() == program_pid

    def notification(event):
        if (event.source.getRole() == pyatspi.ROLE_NOTIFICATION and event.detail1
                and from_program(event)):
            told.append((time.time(), event.source.name))

    def announcement(event):
        if from_program(event):
            told.append((time.time(), str(event.any_data)))

    if announcements:
        pyatspi.Registry.registerEventListener(announcement, "object:announcement")
    else:
        pyatspi.Registry.registerEventListener(notification, "object:state-changed:showing")
    return told


def hear_the_stop(image, told, when):
    """After a stop: the start and then the state it stopped in must be all that is told,
    the stopped state last."""
    # Told once the lamps have rested a second; then nothing more, which a busy machine could
    # only delay.
    wait_for("the stopped state told", lambda: len(told) >= 2)
    collect(1.5)
    texts = [text for _, text in told]
    check(len(texts) == 2 and texts[-1] == image.description,
          f"stopped {when} on {image.description!r}, told {texts}")
    return texts


def collect(seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        pump_events()
        time.sleep(0.02)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--launcher", required=True)
    parser.add_argument("--announcements", action="store_true",
                        help="the program was built with Qt 6.8 or newer, which announces")
    args = parser.parse_args()
    runtime = tempfile.mkdtemp(prefix="semafor-atspi-")
    processes = []
    launcher = None
    try:
        xvfb, display = start_xvfb()
        processes.append(xvfb)
        bus, address = start_session_bus()
        processes.append(bus)
        os.environ.update(DISPLAY=display, DBUS_SESSION_BUS_ADDRESS=address,
                          XDG_RUNTIME_DIR=runtime)
        for name in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "AT_SPI_BUS_ADDRESS"):
            os.environ.pop(name, None)
        # In a session of its own: the launcher starts the accessibility bus and its
        # registry, and all of them go when the group is ended.
        launcher = subprocess.Popen([args.launcher, "--launch-immediately"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                    start_new_session=True)
        processes.append(launcher)
        # The program asks the session bus for the accessibility bus as it starts; asked
        # before the launcher holds its name, the bus would start a second launcher.
        from gi.repository import Gio, GLib
        session = Gio.bus_get_sync(Gio.BusType.SESSION)
        wait_for("the accessibility bus", lambda: session.call_sync(
            "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "NameHasOwner", GLib.Variant("(s)", ("org.a11y.Bus",)), None,
            Gio.DBusCallFlags.NONE, -1, None).unpack()[0])
        app_errors = open(os.path.join(runtime, "stderr"), "w+")
        app = subprocess.Popen([args.program], env=dict(os.environ,
                                                          QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"),
                               stdout=subprocess.DEVNULL, stderr=app_errors)
        processes.append(app)
        import pyatspi  # only now: it connects to the accessibility bus as it is imported
        # Listening from the first start: the first stop is told a second after it, and heard
        # late it would be taken for something told in the next run.
        told = listen_for_announcements(pyatspi, app.pid, args.announcements)
        try:
            print(test(pyatspi, app.pid, args.announcements))
        except Failure as error:
            app_errors.seek(0)
            state = "running" if app.poll() is None else f"ended with status {app.returncode}"
            raise Failure(f"{error}; the program is {state}; it said: {app_errors.read()[-2000:]}")

        # Three cycles, nine lamp changes, then the stop: the start is told, then nothing while
        # the signal runs, then the state it stopped in, last.
        buttons = {n.name: n for n in descendants(
            next(a for a in pyatspi.Registry.getDesktop(0)
                 if a is not None and a.get_process_id() == app.pid))}
        start, stop = buttons[START_NAME], buttons[STOP_NAME]
        texts = hear_the_stop(buttons[IMAGE_NAME], told, "after the first run")
        check(texts[0] == LIT_DESCRIPTIONS[0], f"the first start was told as {texts[0]!r}")
        del told[:]
        # Starting again continues with the lamp after the one it stopped on.
        first = LIT_DESCRIPTIONS[(LIT_DESCRIPTIONS.index(buttons[IMAGE_NAME].description) + 1) % 3]
        start.queryAction().doAction(0)
        follow_description(buttons[IMAGE_NAME], 9)
        check([text for _, text in told] == [first],
              f"while running, told {[text for _, text in told]}, not only {first!r}")
        stop.queryAction().doAction(0)
        texts = hear_the_stop(buttons[IMAGE_NAME], told, "after three cycles")
        print(f"told {texts} over three cycles and the stop")

        # Stopped right after the start was told: the state is told again, last.
        del told[:]
        start.queryAction().doAction(0)
        wait_for("the start told", lambda: told)
        stop.queryAction().doAction(0)
        texts = hear_the_stop(buttons[IMAGE_NAME], told, "right after the start was told")
        print(f"stopped right after an announcement: told {texts}")
    except Failure as error:
        print(f"FAIL: {error}", file=sys.stderr)
        return 1
    finally:
        for process in reversed(processes):
            if process is launcher:
                os.killpg(process.pid, signal.SIGKILL)
            else:
                process.kill()
            process.wait()
        shutil.rmtree(runtime, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
