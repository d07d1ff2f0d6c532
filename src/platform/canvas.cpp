#include "platform/canvas.h"

#include <QPainter>
#include <QPainterPath>

#include <utility>

namespace {

QRect boxRect(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QSize(right - left, bottom - top));
}

// A stroked QPainter ellipse covers one pixel more than its box, and a brush-only one loses
// its top row. A filled path with no pen covers exactly the box, symmetric on all four sides.
void fillEllipse(QPainter &painter, const QRect &box, TColor color)
{
    QPainterPath disc;
    disc.addEllipse(QRectF(box));
    painter.fillPath(disc, toQColor(color));
}

} // namespace

TCanvas::TCanvas(QImage &surface, ChangeNotifier changed)
    : m_surface(surface)
    , m_changed(std::move(changed))
{ }

QRect TCanvas::visiblePart(const QRect &box) const
{
    return box.isValid() ? box.intersected(m_surface.rect()) : QRect();
}

void TCanvas::fillRect(int left, int top, int right, int bottom)
{
    const QRect box = boxRect(left, top, right, bottom);
    const QRect visible = visiblePart(box);
    if (visible.isEmpty())
        return;
    QPainter painter(&m_surface);
    painter.fillRect(visible, toQColor(m_brushColor));
    painter.end();
    m_changed(visible);
}

void TCanvas::ellipse(int left, int top, int right, int bottom)
{
    const QRect box = boxRect(left, top, right, bottom);
    const QRect visible = visiblePart(box);
    if (visible.isEmpty())
        return;
    QPainter painter(&m_surface);
    fillEllipse(painter, box, m_penColor);
    // With the pen in the brush's colour, as lamps are drawn, the rim is already in place.
    if (m_brushColor != m_penColor && box.width() > 2 && box.height() > 2)
        fillEllipse(painter, box.adjusted(1, 1, -1, -1), m_brushColor);
    painter.end();
    m_changed(visible);
}
