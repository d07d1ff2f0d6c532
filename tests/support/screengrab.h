// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#ifndef SCREENGRAB_H
#define SCREENGRAB_H

#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

// What the window system holds of a widget: the pixels its window last flushed, read back
// through the screen (the backing store itself, on the offscreen platform). Unlike
// QWidget::grab(), which paints the widget anew, it shows what really reached the screen.
inline QImage shownOnScreen(const QWidget *widget)
{
    const QWidget *window = widget->window();
    // The whole window, cut here: the offscreen platform places a part asked for by its
    // position on the screen, which it does not scale on a screen of another ratio.
    QImage shown = window->screen()->grabWindow(window->winId()).toImage();
    const qreal ratio = shown.devicePixelRatio();
    const QRectF part(QPointF(widget->mapTo(window, QPoint(0, 0))) * ratio,
                      QSizeF(widget->size()) * ratio);
    shown = shown.copy(part.toAlignedRect()).convertToFormat(QImage::Format_RGB32);
    shown.setDevicePixelRatio(ratio);
    return shown;
}

#endif // SCREENGRAB_H
