#ifndef PLATFORM_IMAGE_H
#define PLATFORM_IMAGE_H

#include "platform/canvas.h"

#include <QImage>
#include <QWidget>

#include <optional>

// An image control that owns a persistent drawing surface. The surface is made, with the
// control's size, the first time its canvas is asked for. The control shows it one-to-one
// at its origin and repaints from the stored pixels, so exposing, covering or restoring the
// window never asks the program to draw again.
class TImage : public QWidget
{
    Q_OBJECT

public:
    explicit TImage(QWidget *parent = nullptr);

    TCanvas &canvas();
    // The pixels drawn so far; null until the canvas has first been used.
    const QImage &picture() const { return m_surface; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_surface;
    std::optional<TCanvas> m_canvas;
};

#endif // PLATFORM_IMAGE_H
