# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""A failed check, and the clock the probes share."""
import time


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def now_ms():
    """Milliseconds since 1970, as the probes time what they read."""
    return time.time() * 1000.0
