// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/announcer.h"

// A single-shot timer decides when m_teller speaks: at once if the timer is idle, and with
// m_latest when it runs out.
TAnnouncer::TAnnouncer(QWidget *subject, std::chrono::milliseconds settling)
    : QObject(subject), m_settling(new QTimer(this)), m_teller(backend::makeTeller(subject))
{
    m_settling->setSingleShot(true);
    m_settling->setInterval(settling);
    connect(m_settling, &QTimer::timeout, this, [this] { m_teller->tell(m_latest); });
}

void TAnnouncer::announce(const QString &text)
{
    m_latest = text;
    if (!m_settling->isActive())
        m_teller->tell(text);
    // Restarts a running timer, so the settling time counts from the newest text.
    m_settling->start();
}
