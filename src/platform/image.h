// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#ifndef PLATFORM_IMAGE_H
#define PLATFORM_IMAGE_H

#include "platform/canvas.h"

#include <QImage>
#include <QList>
#include <QWidget>

#include <optional>

// An image control that owns a persistent drawing surface. The surface is made, with the
// control's size, the first time its canvas is asked for. The control shows it one-to-one
// at its origin and repaints from the stored pixels, so exposing, covering or restoring the
// window never asks the program to draw again.
//
// The surface holds the screen's own pixels: at a device pixel ratio of 2 it has twice the
// control's width and height, and shapes are drawn at that resolution. The control keeps the
// shapes that are still visible, so that when the ratio changes (the window moves to another
// screen) it paints them anew at the new ratio, crisp, without the program drawing again.
class TImage : public QWidget
{
    Q_OBJECT

public:
    explicit TImage(QWidget *parent = nullptr);

    TCanvas &canvas();
    // The pixels drawn so far, at the device pixel ratio last shown; null until the canvas
    // has first been used.
    const QImage &surface() const { return m_surface; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // What the canvas records: the shape is kept, painted on the surface, and the box it
    // changed shown.
    void addShape(const Shape &shape);
    // A new surface at the ratio, showing every shape kept; null when memory is short.
    QImage render(qreal ratio) const;

    QSize m_size; // the control's size when the surface was made, in logical pixels
    QImage m_surface;
    // Oldest first; a shape that a later one paints over entirely is dropped, so the list
    // stays as short as the picture is simple, however often it is drawn.
    QList<Shape> m_shapes;
    std::optional<TCanvas> m_canvas;
};

#endif // PLATFORM_IMAGE_H
