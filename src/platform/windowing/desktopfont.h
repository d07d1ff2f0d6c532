// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#ifndef PLATFORM_WINDOWING_DESKTOPFONT_H
#define PLATFORM_WINDOWING_DESKTOPFONT_H

class QWidget;

// Gives a window the font its desktop's users read its captions in: Windows' own UI font on
// Windows, whatever font a form carries for other desktops; elsewhere the window's own.
void useDesktopFont(QWidget *window);

#endif // PLATFORM_WINDOWING_DESKTOPFONT_H
