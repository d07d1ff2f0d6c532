// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#ifndef PLATFORM_WINDOWING_FIRSTFRAME_H
#define PLATFORM_WINDOWING_FIRSTFRAME_H

class QWidget;

// On X11, where a window is mapped before Qt paints it and the server shows a blank rectangle
// until the first expose has been handled: gives the server the window's picture as its
// background beforehand, so that its very first frame on screen is already its content.
// Elsewhere, and where the server would not read the picture as Qt renders it, nothing.
void giveFirstFrame(QWidget *window);

#endif // PLATFORM_WINDOWING_FIRSTFRAME_H
