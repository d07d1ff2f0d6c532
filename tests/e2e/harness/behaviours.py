# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""What the program does alike on every screen, written once against harness.screen.Screen.
Each driver lists them all among its cases (Cases.behaviours), so that a behaviour added here
is tried on every screen, and a screen added gets every behaviour."""
from harness.checks import check
from harness.signal import PLACE, SIZE, TITLE
from harness.watch import check_cycle, check_keyboard, check_stop_and_start_again


def window_place(s):
    """The window shows with its title, its frame at its place, its client area its size."""
    s.show()
    title, (place, size) = s.title(), s.place()
    check(title == TITLE, f"the window is titled {title!r}")
    check(place == PLACE, f"the frame is at {place}, not {PLACE}")
    check(size == SIZE, f"the client area is {size[0]} x {size[1]}")
    return f"titled {title!r}, frame at {place[0]}, {place[1]}, client area {size[0]} x {size[1]}"


def idle_picture(s):
    """The idle window shows the signal exactly, every pixel of the image as it is drawn; at a
    whole scale above 1, drawn at the screen's own pixels, not the picture at 1 enlarged."""
    s.show()
    lit, blocks = s.verdict(s.snap("idle"))
    check(lit is None, f"the idle window shows lamp {lit} lit")
    if blocks is None:
        return f"idle picture exact, pixel for pixel, at scale {s.scale}"
    return (f"idle picture exact at scale {s.scale}, drawn at the screen's own pixels: "
            f"{blocks} mixed {s.scale}x{s.scale} blocks on the red lamp's edge")


def captions_whole(s):
    """Both captions are drawn whole inside their buttons, with a margin on each side."""
    s.show()
    return s.caption_verdicts(s.snap("captions"))


def cycle(s):
    s.show()
    return check_cycle(s)


def stop_and_start_again(s):
    s.show()
    return check_stop_and_start_again(s)


# Each says what it checks in the words of the check it runs.
cycle.__doc__ = check_cycle.__doc__
stop_and_start_again.__doc__ = check_stop_and_start_again.__doc__


# The keys that press the focused button, by the name of their case.
PRESSING_KEYS = {"space": "space", "return": "Return", "enter": "KP_Enter"}


def keyboard(name, press):
    """The case for one key that presses the focused button."""
    def case(s):
        s.show()
        s.focus()
        return check_keyboard(s, press)
    case.__name__ = f"keyboard_{name}"
    case.__doc__ = (f"With the keyboard in the window, {press} on the start button starts; Tab "
                    f"and {press} stop; Shift+Tab and {press} start again with the next phase.")
    return case


ALL = [window_place, idle_picture, captions_whole, cycle, stop_and_start_again,
       *(keyboard(name, press) for name, press in PRESSING_KEYS.items())]
