// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#ifndef PLATFORM_CANVAS_H
#define PLATFORM_CANVAS_H

#include "platform/color.h"

#include <QRect>

#include <functional>

class QPainter;

// One drawing operation, in logical pixels: a box that includes its left and top edges and
// excludes its right and bottom edges, filled with the brush; an ellipse is also rimmed by a
// 1-pixel line of the pen.
struct TShape
{
    enum class Kind { Rectangle, Ellipse };

    Kind kind;
    QRect box;
    TColor pen;
    TColor brush;
};

// Paints a shape with the box rules in logical pixels, clipped to the painter's device and
// without anti-aliasing. On a device with a pixel ratio above 1 it is drawn at the device's
// resolution, so that a disc's edge is round at the screen's own pixels.
void paintShape(QPainter &painter, const TShape &shape);

// A pen, a brush, and the operations that draw with them. Each operation is handed, as a
// shape, to whatever shows it; a box with nothing inside draws nothing.
class TCanvas
{
public:
    using Sink = std::function<void(const TShape &)>;

    explicit TCanvas(Sink draw);

    TColor penColor() const { return m_penColor; }
    void setPenColor(TColor color) { m_penColor = color; }
    TColor brushColor() const { return m_brushColor; }
    void setBrushColor(TColor color) { m_brushColor = color; }

    // Fills the box (left, top, right, bottom) with the brush.
    void fillRect(int left, int top, int right, int bottom);
    // Fills the ellipse inscribed in the box with the brush, rimmed by a 1-pixel pen line.
    void ellipse(int left, int top, int right, int bottom);

private:
    void draw(TShape::Kind kind, int left, int top, int right, int bottom);

    Sink m_draw;
    TColor m_penColor = 0x000000;
    TColor m_brushColor = 0xFFFFFF;
};

#endif // PLATFORM_CANVAS_H
