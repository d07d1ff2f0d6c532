// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#ifndef PLATFORM_WEB_FOCUS_H
#define PLATFORM_WEB_FOCUS_H

// A screen reader speaks what has the browser's focus. Qt keeps its own focus in the window's
// canvas, and gives the browser's to a text field it types into, of which a reader can say
// nothing. The browser's focus follows Qt's to the widget's element in Qt's accessibility tree
// instead, which keys reach Qt through as well: a reader names each button it moves to. And
// where the browser moves its focus into the window, by Tab from the page or by a reader, Qt's
// follows it.
void focusFollowsForReaders();

#endif // PLATFORM_WEB_FOCUS_H
