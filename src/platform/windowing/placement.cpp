// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/windowing/placement.h"

#include "platform/windowing/windowsframe.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// The size of the window's frame as it will be seen, as far as the platform can tell before the
// window is shown.
QSize frameSize(QWidget *window)
{
    // Qt's own reckoning on Windows leaves out the side and bottom borders.
    if (const std::optional<QRect> rectangle = windowRectangle(window))
        return rectangle->size();
    return window->frameGeometry().size();
}

} // namespace

void keepOnScreen(QWidget *window)
{
    // Made now, so that the platform has given the window its frame where it can tell it.
    window->winId();
    // pos() is the frame's place, also while the platform has yet to apply it.
    QRect frame(window->pos(), frameSize(window));
    QScreen *screen = QGuiApplication::screenAt(frame.topLeft());
    if (!screen)
        screen = window->screen();
    const QRect area = screen->availableGeometry();
    // Right and bottom first, so that the top-left corner wins where the window cannot fit.
    if (frame.right() > area.right())
        frame.moveRight(area.right());
    if (frame.bottom() > area.bottom())
        frame.moveBottom(area.bottom());
    if (frame.left() < area.left())
        frame.moveLeft(area.left());
    if (frame.top() < area.top())
        frame.moveTop(area.top());
    if (frame.topLeft() != window->pos())
        window->move(frame.topLeft());
}
