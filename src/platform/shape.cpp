// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/shape.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// A stroked QPainter ellipse covers one pixel more than its box, and a brush-only one loses
// its top row. A filled path with no pen covers exactly the box, symmetric on all four sides.
void fillEllipse(QPainter &painter, const QRectF &box, TColor color)
{
    QPainterPath disc;
    disc.addEllipse(box);
    painter.fillPath(disc, toQColor(color));
}

} // namespace

void paintShape(QPainter &painter, const Shape &shape)
{
    const QRectF box(shape.box);
    if (shape.kind == Shape::Kind::Rectangle) {
        painter.fillRect(box, toQColor(shape.brush));
        return;
    }
    fillEllipse(painter, box, shape.pen);
    // With the pen in the brush's colour, as lamps are drawn, the rim is already in place.
    if (shape.brush != shape.pen && box.width() > 2 && box.height() > 2)
        fillEllipse(painter, box.adjusted(1, 1, -1, -1), shape.brush);
}
