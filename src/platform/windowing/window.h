// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#ifndef PLATFORM_WINDOWING_WINDOW_H
#define PLATFORM_WINDOWING_WINDOW_H

#include <QWidget>

// Shows a top-level window as its platform's users expect to see it.
// - On X11 its very first frame on screen is already its content: a window is mapped before
//   Qt paints it, and until the first expose has been handled the server shows a blank
//   rectangle; here the server is given the window's picture as its background beforehand.
// - On Windows the window rectangle, as Windows reports it, is at the window's pos(), where
//   a Windows program puts it.
// Elsewhere this is show(). Wherever it is, the window speaks in its desktop's font and is kept
// on the screen first.
void showPainted(QWidget *window);

// Gives a window the font its desktop's users read its captions in: Windows' own UI font on
// Windows, whatever font a form carries for other desktops; elsewhere the window's own.
void useDesktopFont(QWidget *window);

// Keeps a top-level window that is not yet shown on the screen it is to open on: at its place
// where its frame fits in the screen's available area; moved just enough where it does not;
// and where it is larger than the area, with its top-left corner in it, so that its title bar
// and the controls near it can still be reached. The frame counts as far as the platform
// knows it before the window is shown.
void keepOnScreen(QWidget *window);

#endif // PLATFORM_WINDOWING_WINDOW_H
