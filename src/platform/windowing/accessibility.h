// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#ifndef PLATFORM_WINDOWING_ACCESSIBILITY_H
#define PLATFORM_WINDOWING_ACCESSIBILITY_H

// Presents the layer's controls to assistive technology as what they are: a TImage as an
// image, and a plain top-level QWidget as a frame (Qt presents both as fillers). What a
// backend adds of its own, it presents itself. Call it once the application object exists;
// calling it again changes nothing.
void installAccessibleFactory();

// Keeps off the terminal the warnings that Qt's AT-SPI bridge gives for every key event a busy
// screen reader did not answer in time: hundreds in a session, and nothing a user can act on.
// They stay in the logging category "semafor.accessibility.bridge", at debug level
// (QT_LOGGING_RULES="semafor.accessibility.bridge.debug=true" shows them); every other message
// goes on as before. Install it after any other message handler meant to last.
void quietenAccessibilityBridge();

#endif // PLATFORM_WINDOWING_ACCESSIBILITY_H
