// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#ifndef PLATFORM_SHAPE_H
#define PLATFORM_SHAPE_H

#include "platform/color.h"

#include <QRect>

class QPainter;

// One drawing operation, in logical pixels: a box that includes its left and top edges and
// excludes its right and bottom edges, filled with the brush; an ellipse is also rimmed by a
// 1-pixel line of the pen.
struct Shape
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
void paintShape(QPainter &painter, const Shape &shape);

#endif // PLATFORM_SHAPE_H
