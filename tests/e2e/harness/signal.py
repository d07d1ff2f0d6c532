# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""The signal as the tests expect it, read from signal.json, which the C++ suites and probes
read too. Places are in logical pixels of the window's client area."""
import json
import os

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "signal.json"),
          encoding="utf-8") as description:
    _SIGNAL = json.load(description)
_WINDOW, _PICTURE = _SIGNAL["window"], _SIGNAL["picture"]

TITLE = _WINDOW["title"]
PLACE, SIZE = tuple(_WINDOW["place"]), tuple(_WINDOW["size"])
IMAGE = tuple(_WINDOW["image"])  # left, top, width, height
START_BUTTON, STOP_BUTTON = tuple(_WINDOW["start button"]), tuple(_WINDOW["stop button"])
BUTTONS = {"Button1": START_BUTTON, "Button2": STOP_BUTTON}
START_CAPTION = _WINDOW["captions"]["start button"]
STOP_CAPTION = _WINDOW["captions"]["stop button"]
# The names a screen reader gives the window, the image and the buttons.
_NAMES = _WINDOW["accessible names"]
WINDOW_NAME, IMAGE_NAME = _NAMES["window"], _NAMES["image"]
START_NAME, STOP_NAME = _NAMES["start button"], _NAMES["stop button"]
# The cycle's period, and the bounds on the time between two changes that a test reading the
# screen from outside holds it to: a busy machine delays a tick, never brings it sooner, and the
# upper bound, twice the period, is loose enough for a loaded machine, yet a signal running at
# three times its period fails it.
_TIMING = _SIGNAL["timing"]
PERIOD_MS = _TIMING["period ms"]
PERIOD_SEEN_MS = tuple(_TIMING["period seen from outside ms"])
LAMP_NAMES = [lamp["name"] for lamp in _PICTURE["lamps"]]
LAMP_CENTRES = [(IMAGE[0] + x, IMAGE[1] + y)
                for x, y in (lamp["centre"] for lamp in _PICTURE["lamps"])]
IDLE_COLOURS = [lamp["idle"] for lamp in _PICTURE["lamps"]]
LIT_COLOURS = [lamp["lit"] for lamp in _PICTURE["lamps"]]
HOUSING = tuple(_PICTURE["housing"]["box"])  # left, top, width, height on the image
HOUSING_COLOUR, BACKGROUND = _PICTURE["housing"]["colour"], _PICTURE["background"]
# What the image tells a screen reader it shows: no lamp lit, or each lamp lit.
IDLE_DESCRIPTION = _SIGNAL["descriptions"]["idle"]
LIT_DESCRIPTIONS = _SIGNAL["descriptions"]["lit"]
