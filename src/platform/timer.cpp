#include "platform/timer.h"

#include <stdexcept>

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
        m_timer.stop();
        return;
    }
    m_timer.start();
    // A refused QTimer still claims to be active; only its id of 0 tells.
    if (m_timer.timerId() <= 0)
        throw std::runtime_error("No timers available");
}

int TTimer::remainingTime() const
{
    return m_timer.timerId() > 0 ? m_timer.remainingTime() : -1;
}
