// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#ifndef PLATFORM_TIMER_H
#define PLATFORM_TIMER_H

#include <QObject>
#include <QTimer>

#include <chrono>

// A periodic timer with an on/off switch. Switching on starts a fresh period unless the
// timer is already on, in which case the running period keeps its rhythm; switching off
// stops it at once, and no tick reaches the program after that.
class TTimer : public QObject
{
    Q_OBJECT

public:
    explicit TTimer(QObject *parent = nullptr);

    bool isEnabled() const { return m_enabled; }
    // Throws std::runtime_error "No timers available" when the system refuses a timer; the
    // switch then stays on without one, and only switching off and on again tries anew.
    void setEnabled(bool enabled);

    std::chrono::milliseconds interval() const { return m_timer.intervalAsDuration(); }
    void setInterval(std::chrono::milliseconds interval) { m_timer.setInterval(interval); }
    // Milliseconds until the next tick, or -1 while no timer runs.
    int remainingTime() const;

signals:
    void timeout();

private:
    void stopTimer();

    QTimer m_timer;
    bool m_enabled = false;
};

#endif // PLATFORM_TIMER_H
