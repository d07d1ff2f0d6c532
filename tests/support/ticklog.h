// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#ifndef TICKLOG_H
#define TICKLOG_H

#include "platform/timer.h"

#include <QElapsedTimer>
#include <QList>

// Times of the ticks, in milliseconds since the clock was started.
struct TickLog
{
    explicit TickLog(TTimer &timer)
    {
        QObject::connect(&timer, &TTimer::timeout, [this] { ticks.append(clock.elapsed()); });
        clock.start();
    }
    QElapsedTimer clock;
    QList<qint64> ticks;
};

#endif // TICKLOG_H
