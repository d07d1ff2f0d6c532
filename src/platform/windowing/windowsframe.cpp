// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/windowing/windowsframe.h"

#include <QWidget>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

// Divides the corner and the size that GetWindowRect gives by the window's device pixel ratio,
// each rounded: at 1.5, a left edge at 300 becomes 200. winId() creates the native window if
// needed.
std::optional<QRect> windowRectangle([[maybe_unused]] QWidget *window)
{
#ifdef Q_OS_WIN
    RECT rectangle;
    if (!GetWindowRect(reinterpret_cast<HWND>(window->winId()), &rectangle))
        return std::nullopt;
    const qreal ratio = window->devicePixelRatio();
    return QRect(
            (QPointF(rectangle.left, rectangle.top) / ratio).toPoint(),
            (QSizeF(rectangle.right - rectangle.left, rectangle.bottom - rectangle.top) / ratio)
                    .toSize());
#else
    return std::nullopt;
#endif
}
