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
    QPainter painter(this);
    for (const QRect &rect : event->region())
        painter.drawImage(rect.topLeft(), m_surface, rect);
}
