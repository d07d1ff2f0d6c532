# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""What a behaviour may do with the program on a screen, whichever screen it is: the X11
session (harness.xsession), the Wine machine (harness.wine) or the browser's page
(harness.page) each implement it. Places are in the window's logical pixels; times are in ms
on the clock that the screen's watches read by."""


class Screen:
    """The program's window on one screen, used from outside as a person would."""

    scale = 1

    def show(self):
        """Starts the program and waits until its window shows the idle signal."""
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

    def caption_verdicts(self, snapshot):
        """Both captions judged on a snapshot: what was seen, or a failure."""
        raise NotImplementedError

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
