// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/timer.h"

#include "platform/backend.h"

#include <stdexcept>

namespace {

bool startRefused(QTimer &timer)
{
    if (!backend::startTimer(timer))
        return true;
    // Where Qt itself refuses (a thread without an event loop), the QTimer still claims to be
    // active; only its id of 0 tells.
    return timer.timerId() <= 0;
}

} // namespace

TTimer::TTimer(QObject *parent) : QObject(parent), m_timer(this)
{
    // The coarse default lets ticks wander by 5 % and drift over time; a signal's rhythm
    // must not.
    m_timer.setTimerType(Qt::PreciseTimer);
    // Switching off stops the QTimer, and Qt then drops even a tick that was already due.
    connect(&m_timer, &QTimer::timeout, this, &TTimer::timeout);
}

void TTimer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (!enabled) {
        stopTimer();
        return;
    }
    if (startRefused(m_timer)) {
        // The system has no timer to run; nothing must come of the one Qt thinks it has.
        stopTimer();
        throw std::runtime_error("No timers available");
    }
}

void TTimer::stopTimer()
{
    // A timer that Qt itself refused has no id to kill; asking to stop it only earns a warning
    // from some Qt versions.
    if (m_timer.timerId() > 0)
        m_timer.stop();
}

int TTimer::remainingTime() const
{
    return m_timer.timerId() > 0 ? m_timer.remainingTime() : -1;
}
