# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""A failed check, a check that cannot be made here, and the clock the probes share."""
import time


class Failure(Exception):
    pass


class Skip(Exception):
    """What a case needs is not there on this machine: the case is reported as skipped, with
    the reason, never as passed."""

    # The status CTest is told to read as "skipped".
    STATUS = 77


def check(condition, message):
    if not condition:
        raise Failure(message)


def now_ms():
    """Milliseconds since 1970, as the probes time what they read."""
    return time.time() * 1000.0
