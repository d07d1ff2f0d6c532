// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#ifndef PLATFORM_WINDOWING_WINDOWSFRAME_H
#define PLATFORM_WINDOWING_WINDOWSFRAME_H

#include <QRect>

#include <optional>

class QWidget;

// The window rectangle as Windows reports it, in logical pixels: where the frame is seen and
// how large it is. Windows knows it as soon as the native window exists, before it is shown.
// Elsewhere, and where Windows cannot tell, none.
std::optional<QRect> windowRectangle(QWidget *window);

#endif // PLATFORM_WINDOWING_WINDOWSFRAME_H
