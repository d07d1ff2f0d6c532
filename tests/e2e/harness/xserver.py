# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""An X server of a test's own."""
import os
import subprocess

from harness.checks import Failure


def start_xvfb(*arguments, screen="1280x1024x24"):
    """An Xvfb on a display number it picks itself; returns the process and its ':N'. It does
    not reset when its last client leaves: a client that comes while it resets (the program,
    just after the accessibility bus launcher has set its property and gone) is turned away."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen,
                             "-nolisten", "tcp", "-noreset", *arguments], pass_fds=[write_end],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        xvfb.kill()
        xvfb.wait()
        raise Failure("Xvfb did not start")
    return xvfb, ":" + number
