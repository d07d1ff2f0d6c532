#include "platform/image.h"

#include "platform/announcer.h"

#include <QPaintEvent>
#include <QPainter>

#include <chrono>
#include <cmath>

namespace {

// A screen reader needs about a second to say a short sentence; two leave a pause between.
constexpr std::chrono::milliseconds announcementInterval(2000);

// Whether drawing `later` leaves nothing of `earlier` to be seen on a surface of `bounds`.
bool coversEntirely(const TShape &later, const TShape &earlier, const QRect &bounds)
{
    if (later.kind == TShape::Kind::Ellipse)
        return earlier.kind == TShape::Kind::Ellipse && earlier.box == later.box;
    return later.box.intersected(bounds).contains(earlier.box.intersected(bounds));
}

} // namespace

TImage::TImage(QWidget *parent) : QWidget(parent) { }

TCanvas &TImage::canvas()
{
    if (!m_canvas) {
        m_size = size();
        // The surface covers the whole control from now on: no background to erase first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        m_canvas.emplace([this](const TShape &shape) { draw(shape); });
        update();
    }
    return *m_canvas;
}

QImage TImage::picture() const
{
    if (!m_canvas)
        return {};
    const qreal ratio = devicePixelRatio();
    QImage picture(
            QSize(int(std::ceil(m_size.width() * ratio)), int(std::ceil(m_size.height() * ratio))),
            QImage::Format_RGB32);
    if (picture.isNull())
        return picture;
    picture.setDevicePixelRatio(ratio);
    QPainter painter(&picture);
    paintSurface(painter, QRect(QPoint(0, 0), m_size));
    return picture;
}

void TImage::draw(const TShape &shape)
{
    const QRect bounds(QPoint(0, 0), m_size);
    const QRect changed = shape.box.intersected(bounds);
    if (changed.isEmpty())
        return;
    m_shapes.removeIf(
            [&](const TShape &earlier) { return coversEntirely(shape, earlier, bounds); });
    m_shapes.append(shape);
    update(changed);
}

void TImage::paintSurface(QPainter &painter, const QRegion &region) const
{
    const QRegion visible = region & QRect(QPoint(0, 0), m_size);
    painter.setClipRegion(visible);
    painter.fillRect(visible.boundingRect(), Qt::white);
    for (const TShape &shape : m_shapes)
        if (visible.intersects(shape.box))
            paintShape(painter, shape);
}

void TImage::describe(const QString &text)
{
    if (text == accessibleDescription())
        return;
    const bool first = !m_announcer;
    setAccessibleDescription(text);
    if (first)
        m_announcer = new TAnnouncer(this, announcementInterval);
    else
        m_announcer->announce(text);
}

void TImage::paintEvent(QPaintEvent *event)
{
    if (!m_canvas)
        return;
    QPainter painter(this);
    paintSurface(painter, event->region());
}
