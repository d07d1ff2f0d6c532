// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#ifndef PLATFORM_COLOR_H
#define PLATFORM_COLOR_H

#include <QColor>

#include <cstdint>

// A colour as programs of this family write it: 0x00BBGGRR, red in the lowest byte and blue
// in the third; the highest byte is zero.
using TColor = std::uint32_t;

constexpr QRgb toQRgb(TColor color)
{
    return qRgb(int(color & 0xff), int((color >> 8) & 0xff), int((color >> 16) & 0xff));
}

inline QColor toQColor(TColor color)
{
    return QColor::fromRgb(toQRgb(color));
}

#endif // PLATFORM_COLOR_H
