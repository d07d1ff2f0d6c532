#include "platform/image.h"

#include <QPaintEvent>
#include <QPainter>

#include <new>

TImage::TImage(QWidget *parent)
    : QWidget(parent)
{ }

TCanvas &TImage::canvas()
{
    if (!m_canvas) {
        m_surface = QImage(size(), QImage::Format_RGB32);
        if (m_surface.isNull() && !size().isEmpty())
            throw std::bad_alloc();
        m_surface.fill(Qt::white);
        // The surface covers the whole control from now on: no background to erase first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        m_canvas.emplace(m_surface, [this](const QRect &changed) { update(changed); });
    }
    return *m_canvas;
}

void TImage::paintEvent(QPaintEvent *event)
{
    if (m_surface.isNull())
        return;
    // Qt's raster engine hands a copy of more than about 96 rows to its thread pool. For
    // boxes as small as a lamp, waking two threads costs more than the copy; bands of 64 rows
    // keep it on this thread.
    constexpr int band = 64;
    QPainter painter(this);
    for (const QRect &rect : event->region())
        for (int top = rect.top(); top <= rect.bottom(); top += band) {
            const QRect part(rect.left(), top, rect.width(), qMin(band, rect.bottom() + 1 - top));
            painter.drawImage(part.topLeft(), m_surface, part);
        }
}
