// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/image.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>
#include <new>

namespace {

// Whether drawing `later` leaves nothing of `earlier` to be seen on a surface of `bounds`.
bool coversEntirely(const Shape &later, const Shape &earlier, const QRect &bounds)
{
    if (later.kind == Shape::Kind::Ellipse)
        return earlier.kind == Shape::Kind::Ellipse && earlier.box == later.box;
    return later.box.intersected(bounds).contains(earlier.box.intersected(bounds));
}

} // namespace

TImage::TImage(QWidget *parent) : QWidget(parent) { }

TCanvas &TImage::canvas()
{
    if (!m_canvas) {
        m_size = size();
        m_surface = render(devicePixelRatio());
        if (m_surface.isNull() && !m_size.isEmpty())
            throw std::bad_alloc();
        // The surface covers the whole control from now on: no background to erase first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        m_canvas.emplace([this](const Shape &shape) { addShape(shape); });
    }
    return *m_canvas;
}

QImage TImage::render(qreal ratio) const
{
    QImage surface(
            QSize(int(std::ceil(m_size.width() * ratio)), int(std::ceil(m_size.height() * ratio))),
            QImage::Format_RGB32);
    if (surface.isNull())
        return surface;
    surface.setDevicePixelRatio(ratio);
    surface.fill(Qt::white);
    QPainter painter(&surface);
    for (const Shape &shape : m_shapes)
        paintShape(painter, shape);
    return surface;
}

void TImage::addShape(const Shape &shape)
{
    const QRect bounds(QPoint(0, 0), m_size);
    const QRect changed = shape.box.intersected(bounds);
    if (changed.isEmpty())
        return;
    m_shapes.removeIf([&](const Shape &earlier) { return coversEntirely(shape, earlier, bounds); });
    m_shapes.append(shape);
    QPainter painter(&m_surface);
    paintShape(painter, shape);
    painter.end();
    update(changed);
}

void TImage::paintEvent(QPaintEvent *event)
{
    if (m_surface.isNull())
        return;
    if (devicePixelRatio() != m_surface.devicePixelRatio()) {
        // Short of memory for the new ratio, the old picture is still right, if not as sharp.
        if (QImage sharper = render(devicePixelRatio()); !sharper.isNull())
            m_surface = std::move(sharper);
    }
    // Qt's raster engine hands a copy of more than about 96 rows to its thread pool. For
    // boxes as small as a lamp, waking two threads costs more than the copy; bands of 64 rows
    // keep it on this thread (docs/performance.md has the figures).
    constexpr int band = 64;
    const qreal ratio = m_surface.devicePixelRatio();
    QPainter painter(this);
    for (const QRect &rect : event->region()) {
        const QRect source = QRectF(QPointF(rect.topLeft()) * ratio, QSizeF(rect.size()) * ratio)
                                     .toAlignedRect()
                                     .intersected(m_surface.rect());
        for (int top = source.top(); top <= source.bottom(); top += band) {
            const QRect part(source.left(), top, source.width(),
                             qMin(band, source.bottom() + 1 - top));
            painter.drawImage(QRectF(QPointF(part.topLeft()) / ratio, QSizeF(part.size()) / ratio),
                              m_surface, part);
        }
    }
}
