# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""What a behaviour may do with the program on a screen, whichever screen it is: the X11
session (harness.xsession), the Wine machine (harness.wine) or the browser's page
(harness.page) each implement it. Places are in the window's logical pixels; times are in ms
on the clock that the screen's watches read by."""
from collections import namedtuple

from harness.probes import check_caption
from harness.signal import BUTTONS

# How a window's program ended once its window was closed: its exit status (None where there is
# none, as for a page) and how long after the close, in seconds.
Closed = namedtuple("Closed", "status seconds")


class Screen:
    """The program's window on one screen, used from outside as a person would."""

    scale = 1

    def show(self):
        """Starts the program and waits until its window shows the idle signal."""
        raise NotImplementedError

    def close(self):
        """Closes the window as its user does, and waits for the program to end: Closed."""
        raise NotImplementedError

    def title(self):
        """The window's title, as its title bar or the window system holds it."""
        raise NotImplementedError

    def place(self):
        """Where the window's frame is on the screen, and the size of its client area:
        ((x, y), (width, height))."""
        raise NotImplementedError

    def snap(self, name):
        """The window's client area as the screen shows it, a PPM at the screen's scale."""
        raise NotImplementedError

    def verdict(self, snapshot):
        """The picture probe's verdict on a snapshot: the lit lamp (None for none) and, at a
        whole scale above 1, the mixed blocks on the red lamp's edge (None at 1)."""
        raise NotImplementedError

    def captions(self):
        """How the captions probe draws each caption with nothing to clip it, run where the
        program runs, with the font it finds there: harness.probes.read_captions's answer."""
        raise NotImplementedError

    def caption_verdicts(self, snapshot):
        """Both captions judged on a snapshot against the probe's: what was seen, or a
        failure."""
        captions = self.captions()
        return ", ".join(check_caption(snapshot, name, button, captions, self.scale)
                         for name, button in BUTTONS.items())

    def click(self, button):
        """Clicks the middle of a control (x, y, width, height); gives when it began."""
        raise NotImplementedError

    def focus(self):
        """Brings the keyboard to the window the way its user does on this screen."""
        raise NotImplementedError

    def keys(self, *names):
        """Presses keys, by their X11 names (space, Return, KP_Enter, Tab)."""
        raise NotImplementedError

    def changes(self, count):
        """A watch on the lamps, reading from now until they have changed `count` times."""
        raise NotImplementedError

    def watch(self, duration_ms):
        """A watch on the lamps, reading from now for `duration_ms`."""
        raise NotImplementedError
