#ifndef PLATFORM_CANVAS_H
#define PLATFORM_CANVAS_H

#include "platform/color.h"

#include <QImage>
#include <QRect>

#include <functional>

// Draws on a pixel surface with box rules: a box given as (left, top, right, bottom)
// includes its left and top edges and excludes its right and bottom edges. Nothing is
// anti-aliased, everything is clipped to the surface, and each change reports the
// rectangle it touched so that only that part is shown anew.
class TCanvas
{
public:
    using ChangeNotifier = std::function<void(const QRect &)>;

    TCanvas(QImage &surface, ChangeNotifier changed);

    TColor penColor() const { return m_penColor; }
    void setPenColor(TColor color) { m_penColor = color; }
    TColor brushColor() const { return m_brushColor; }
    void setBrushColor(TColor color) { m_brushColor = color; }

    // Fills the box with the brush.
    void fillRect(int left, int top, int right, int bottom);
    // Fills the ellipse inscribed in the box with the brush, rimmed by a 1-pixel pen line.
    void ellipse(int left, int top, int right, int bottom);

private:
    QImage &m_surface;
    ChangeNotifier m_changed;
    TColor m_penColor = 0;
    TColor m_brushColor = 16777215;
};

#endif // PLATFORM_CANVAS_H
