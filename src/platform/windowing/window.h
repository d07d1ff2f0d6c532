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
// Elsewhere this is show(). Wherever it is, the window speaks in its desktop's font
// (desktopfont.h) and is kept on the screen first (placement.h).
void showPainted(QWidget *window);

#endif // PLATFORM_WINDOWING_WINDOW_H
