// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#ifndef PLATFORM_ANNOUNCER_H
#define PLATFORM_ANNOUNCER_H

#include "platform/backend.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <memory>

// Tells a screen reader of changes to a control that happen away from the keyboard focus,
// which it would otherwise keep quiet about.
//
// A screen reader takes two seconds or more to say a short sentence, and queues every one: told
// each change of a picture that changes several times a second, it falls further behind with
// each. So the first change after a rest is told at once, changes that keep coming are not
// told, and once they have rested for the settling time, the state they came to rest in is
// told, last. That one is told even when it is what was told first: a key press that makes the
// changes stop also makes the screen reader cut short what it was saying.
class TAnnouncer : public QObject
{
    Q_OBJECT

public:
    TAnnouncer(QWidget *subject, std::chrono::milliseconds settling);

    void announce(const QString &text);

private:
    QTimer *m_settling;
    QString m_latest;
    std::unique_ptr<backend::Teller> m_teller;
};

#endif // PLATFORM_ANNOUNCER_H
