// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/timer.h"

#include <stdexcept>

namespace {

#ifdef Q_OS_WIN
// Qt on Windows gives a timer its id before asking the system for it, so a refusal (no
// multimedia timer left, and no window timer either) leaves a QTimer that claims to run. Qt's
// log line is the only news of it; it is listened for only while this thread starts a timer.
thread_local bool watching = false;
thread_local bool refused = false;
QtMessageHandler previousHandler = nullptr;

void watchForRefusal(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (watching
        && text.startsWith(
                QLatin1StringView("QEventDispatcherWin32::registerTimer: Failed to create")))
        refused = true;
    previousHandler(type, context, text);
}
#endif

bool startRefused(QTimer &timer)
{
#ifdef Q_OS_WIN
    refused = false;
    watching = true;
    previousHandler = qInstallMessageHandler(watchForRefusal);
    timer.start();
    qInstallMessageHandler(previousHandler);
    watching = false;
    if (refused)
        return true;
#else
    timer.start();
#endif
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
