// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#ifndef PAINTRECORDER_H
#define PAINTRECORDER_H

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>

// Installed as an event filter, records what a widget is asked to paint: the region covered
// and the pixels painted, event by event, so that a box painted twice counts twice.
class PaintRecorder : public QObject
{
public:
    QRegion painted;
    qint64 pixels = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            const QRegion region = static_cast<QPaintEvent *>(event)->region();
            painted += region;
            for (const QRect &rect : region)
                pixels += qint64(rect.width()) * rect.height();
        }
        return false;
    }
};

#endif // PAINTRECORDER_H
