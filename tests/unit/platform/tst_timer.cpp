// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/timer.h"

#include "ticklog.h"

#include <QTest>
#include <QTimer>

#include <optional>
#include <stdexcept>
#include <thread>

using namespace std::chrono_literals;

class TestTimer : public QObject
{
    Q_OBJECT

private slots:
    void firstTickComesOneIntervalAfterSwitchingOn();
    void switchingOnAgainKeepsTheRunningPeriod();
    void switchingOffDropsEvenATickThatWasAlreadyDue();
    void switchingOffWhenOffChangesNothing();
    void refusedTimerReportsAndWaitsForSwitchingOff();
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

QTEST_GUILESS_MAIN(TestTimer)
#include "tst_timer.moc"
