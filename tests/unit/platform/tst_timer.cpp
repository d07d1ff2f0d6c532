// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/timer.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

#include <optional>
#include <stdexcept>
#include <thread>

#ifdef Q_OS_WIN
#include "importredirect.h"
#endif

using namespace std::chrono_literals;

namespace {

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

#ifdef Q_OS_WIN
// Windows saying no to every timer, as it does to a program that has used up its multimedia
// timers and its window timers: QtCore's calls for either are answered with 0 while this
// lives.
class SystemTimersRefused
{
public:
    int redirected() const
    {
        return m_multimedia.redirected() + m_coalescable.redirected() + m_window.redirected();
    }

private:
    static UINT WINAPI refuseMultimediaTimer(UINT, UINT, LPTIMECALLBACK, DWORD_PTR, UINT)
    {
        return 0;
    }
    static UINT_PTR WINAPI refuseCoalescableTimer(HWND, UINT_PTR, UINT, TIMERPROC, ULONG)
    {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return 0;
    }
    static UINT_PTR WINAPI refuseTimer(HWND, UINT_PTR, UINT, TIMERPROC)
    {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return 0;
    }

    ImportRedirect m_multimedia{L"Qt6Core.dll", "timeSetEvent",
                                reinterpret_cast<void *>(&refuseMultimediaTimer)};
    ImportRedirect m_coalescable{L"Qt6Core.dll", "SetCoalescableTimer",
                                 reinterpret_cast<void *>(&refuseCoalescableTimer)};
    ImportRedirect m_window{L"Qt6Core.dll", "SetTimer", reinterpret_cast<void *>(&refuseTimer)};
};
#endif

} // namespace

class TestTimer : public QObject
{
    Q_OBJECT

private slots:
    void firstTickComesOneIntervalAfterSwitchingOn();
    void switchingOnAgainKeepsTheRunningPeriod();
    void switchingOffDropsEvenATickThatWasAlreadyDue();
    void switchingOffWhenOffChangesNothing();
    void refusedTimerReportsAndWaitsForSwitchingOff();
#ifdef Q_OS_WIN
    void timerRefusedByWindowsIsReportedAndNeverTicks();
#endif
};

void TestTimer::firstTickComesOneIntervalAfterSwitchingOn()
{
    TTimer timer;
    timer.setInterval(200ms);
    TickLog log(timer);
    timer.setEnabled(true);
    QVERIFY(timer.isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(log.ticks.size(), 3, 5000);
    timer.setEnabled(false);
    // Not at once, and one tick per interval: the k-th tick is due at k intervals.
    for (int k = 1; k <= 3; ++k)
        QVERIFY2(log.ticks[k - 1] >= k * 200 - 2, qPrintable(QString::number(log.ticks[k - 1])));
}

void TestTimer::switchingOnAgainKeepsTheRunningPeriod()
{
    TTimer timer;
    timer.setInterval(400ms);
    QStringList order;
    QObject::connect(&timer, &TTimer::timeout, [&] { order.append(QStringLiteral("tick")); });
    // Due between the kept first tick (400 ms) and a restarted one (600 ms). Qt fires due
    // timers in the order they fall due, so the order holds however late the loop runs.
    QTimer marker;
    marker.setTimerType(Qt::PreciseTimer);
    marker.setSingleShot(true);
    QObject::connect(&marker, &QTimer::timeout, [&] { order.append(QStringLiteral("500 ms")); });
    timer.setEnabled(true);
    marker.start(500ms);
    QTest::qWait(200);
    const int remainingBefore = timer.remainingTime();
    timer.setEnabled(true);
    QVERIFY(timer.remainingTime() <= remainingBefore);

    QTRY_COMPARE_WITH_TIMEOUT(order.size(), 3, 5000);
    timer.setEnabled(false);
    QCOMPARE(order, (QStringList{"tick", "500 ms", "tick"}));
}

void TestTimer::switchingOffDropsEvenATickThatWasAlreadyDue()
{
    TTimer timer;
    timer.setInterval(20ms);
    TickLog log(timer);
    timer.setEnabled(true);
    // Keep the event loop busy past several due ticks, then switch off before it runs again.
    std::this_thread::sleep_for(100ms);
    timer.setEnabled(false);
    QTest::qWait(200);
    QCOMPARE(log.ticks.size(), 0);
    QCOMPARE(timer.remainingTime(), -1);
}

void TestTimer::switchingOffWhenOffChangesNothing()
{
    TTimer timer;
    timer.setInterval(50ms);
    TickLog log(timer);
    timer.setEnabled(false);
    QVERIFY(!timer.isEnabled());
    QTest::qWait(150);
    QCOMPARE(log.ticks.size(), 0);
    // Switching on afterwards still works as from fresh.
    timer.setEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(!log.ticks.isEmpty(), 5000);
}

void TestTimer::refusedTimerReportsAndWaitsForSwitchingOff()
{
    // Qt refuses timers to a thread that runs no event loop: a real failure, not a mock.
    for (int refusal = 0; refusal < 2; ++refusal)
        QTest::ignoreMessage(QtWarningMsg,
                             "QObject::startTimer: Timers can only be used with "
                             "threads started with QThread");
    QStringList errors;
    bool enabledAfterFailure = false;
    std::thread plainThread([&] {
        TTimer timer;
        timer.setInterval(300ms);
        for (const bool on : {true, true, false, true}) {
            try {
                timer.setEnabled(on);
                errors.append(QString());
            } catch (const std::runtime_error &error) {
                errors.append(QString::fromUtf8(error.what()));
            }
            if (errors.size() == 1)
                enabledAfterFailure = timer.isEnabled();
        }
    });
    plainThread.join();
    QCOMPARE(errors,
             (QStringList{"No timers available", QString(), QString(), "No timers available"}));
    QVERIFY(enabledAfterFailure);
}

#ifdef Q_OS_WIN
void TestTimer::timerRefusedByWindowsIsReportedAndNeverTicks()
{
    // Qt hands out the timer's id before Windows is asked, and only logs it when Windows says
    // no.
    TTimer timer;
    timer.setInterval(50ms);
    TickLog log(timer);
    {
        SystemTimersRefused refused;
        QCOMPARE(refused.redirected(), 3);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^QEventDispatcherWin32::registerTimer: Failed "
                                                "to create a timer"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, timer.setEnabled(true));
        QVERIFY(timer.isEnabled());
        QTest::qWait(200);
        QCOMPARE(log.ticks.size(), 0);
        // Switched on already: nothing is tried until the switch goes off.
        timer.setEnabled(true);
    }
    timer.setEnabled(false);
    timer.setEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(log.ticks.size() >= 2, 5000);
}
#endif

QTEST_GUILESS_MAIN(TestTimer)
#include "tst_timer.moc"
