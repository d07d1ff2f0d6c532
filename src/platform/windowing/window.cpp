// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/windowing/window.h"

#include "platform/windowing/desktopfont.h"
#include "platform/windowing/firstframe.h"
#include "platform/windowing/placement.h"
#include "platform/windowing/windowsframe.h"

void showPainted(QWidget *window)
{
    useDesktopFont(window);
    // On Windows, Qt takes a frame's side and bottom borders for the invisible ones of Windows 10
    // and puts the visible frame off pos(), so the window rectangle that Windows reports, and that
    // Windows programs place, lies a border's width off. Measured while the native window is
    // where Qt first put it, and made good with the move that keeps it on the screen, before it
    // is shown: it is seen only at its place. The moves go through Qt, which keeps its geometry
    // its own.
    const std::optional<QRect> rectangle = windowRectangle(window);
    const QPoint off = rectangle ? rectangle->topLeft() - window->pos() : QPoint();
    keepOnScreen(window);
    if (!off.isNull())
        window->move(window->pos() - off);
    giveFirstFrame(window);
    window->show();
}
