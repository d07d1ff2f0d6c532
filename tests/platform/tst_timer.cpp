#include "platform/timer.h"

#include <QElapsedTimer>
#include <QTest>

#include <optional>
#include <stdexcept>
#include <thread>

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
    TickLog log(timer);
    timer.setEnabled(true);
    QTest::qWait(200);
    const int remainingBefore = timer.remainingTime();
    timer.setEnabled(true);
    QVERIFY(timer.remainingTime() <= remainingBefore);

    // A restart would put the first tick at 600 ms and every later one 200 ms late.
    QTRY_COMPARE_WITH_TIMEOUT(log.ticks.size(), 2, 5000);
    timer.setEnabled(false);
    QVERIFY2(log.ticks[0] < 500, qPrintable(QString::number(log.ticks[0])));
    QVERIFY2(log.ticks[1] < 900, qPrintable(QString::number(log.ticks[1])));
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
