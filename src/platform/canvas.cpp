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

// Paints on the part of the box that lies on the surface and reports that part as changed;
// does nothing where no part does.
template<typename Draw>
void paintVisiblePart(QImage &surface, const TCanvas::ChangeNotifier &changed, const QRect &box,
                      Draw draw)
{
    const QRect visible = box.isValid() ? box.intersected(surface.rect()) : QRect();
    if (visible.isEmpty())
        return;
    QPainter painter(&surface);
    draw(painter, visible);
    painter.end();
    changed(visible);
}

} // namespace

TCanvas::TCanvas(QImage &surface, ChangeNotifier changed)
    : m_surface(surface)
    , m_changed(std::move(changed))
{ }

void TCanvas::fillRect(int left, int top, int right, int bottom)
{
    paintVisiblePart(m_surface, m_changed, boxRect(left, top, right, bottom),
                     [this](QPainter &painter, const QRect &visible) {
                         painter.fillRect(visible, toQColor(m_brushColor));
                     });
}

void TCanvas::ellipse(int left, int top, int right, int bottom)
{
    const QRect box = boxRect(left, top, right, bottom);
    paintVisiblePart(m_surface, m_changed, box, [&](QPainter &painter, const QRect &) {
        fillEllipse(painter, box, m_penColor);
        // With the pen in the brush's colour, as lamps are drawn, the rim is already in place.
        if (m_brushColor != m_penColor && box.width() > 2 && box.height() > 2)
            fillEllipse(painter, box.adjusted(1, 1, -1, -1), m_brushColor);
    });
}
