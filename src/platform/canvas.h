// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#ifndef PLATFORM_CANVAS_H
#define PLATFORM_CANVAS_H

#include "platform/shape.h"

#include <functional>

// A pen, a brush, and the operations that draw with them. Each operation is recorded as a
// shape and handed to whatever shows it; a box with nothing inside records nothing.
class TCanvas
{
public:
    using Recipient = std::function<void(const Shape &)>;

    explicit TCanvas(Recipient recipient);

    TColor penColor() const { return m_penColor; }
    void setPenColor(TColor color) { m_penColor = color; }
    TColor brushColor() const { return m_brushColor; }
    void setBrushColor(TColor color) { m_brushColor = color; }

    // Fills the box (left, top, right, bottom) with the brush.
    void fillRect(int left, int top, int right, int bottom);
    // Fills the ellipse inscribed in the box with the brush, rimmed by a 1-pixel pen line.
    void ellipse(int left, int top, int right, int bottom);

private:
    void record(Shape::Kind kind, int left, int top, int right, int bottom);

    Recipient m_recipient;
    TColor m_penColor = 0x000000;
    TColor m_brushColor = 0xFFFFFF;
};

#endif // PLATFORM_CANVAS_H
