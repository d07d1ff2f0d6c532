#ifndef PLATFORM_IMAGE_H
#define PLATFORM_IMAGE_H

#include "platform/canvas.h"

#include <QImage>
#include <QList>
#include <QWidget>

#include <optional>

class TAnnouncer;

// An image control with a persistent drawing surface: what is drawn on its canvas stays shown,
// through exposing, covering and restoring the window, without the program drawing again. The
// surface is made white, with the control's size, the first time the canvas is asked for.
//
// The surface is kept as the shapes still visible on it, oldest first, and painted from them
// whenever Qt asks: at the screen's own resolution, so that a disc's edge is crisp at any
// device pixel ratio, and with nothing to render again when the window moves to another screen.
class TImage : public QWidget
{
    Q_OBJECT

public:
    explicit TImage(QWidget *parent = nullptr);

    TCanvas &canvas();
    // The surface as the control paints it, at its device pixel ratio; null until the canvas
    // has first been used.
    QImage picture() const;

    // Says in words what the picture shows, for assistive technology: the image's accessible
    // description, and after the first, each change announced to a screen reader, politely.
    void describe(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void draw(const TShape &shape);
    void paintSurface(QPainter &painter, const QRegion &region) const;

    QSize m_size; // the surface's size, the control's when the canvas was first asked for
    // A shape that a later one paints over entirely is dropped, so the list stays as short as
    // the picture is simple, however often it is drawn.
    QList<TShape> m_shapes;
    std::optional<TCanvas> m_canvas;
    TAnnouncer *m_announcer = nullptr;
};

#endif // PLATFORM_IMAGE_H
