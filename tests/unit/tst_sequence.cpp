// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "expectedsignal.h"
#include "messageboxwatcher.h"
#include "semafor.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTest>

#include <chrono>

#include <limits>

class TestSequence : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void ticksComeOnePeriodApart();
    void eachTickLightsTheNextLamp_data();
    void eachTickLightsTheNextLamp();
    void stopBeforeTheFirstTickKeepsTheIdleSignal();
    void startingAgainContinuesWithTheNextPhase_data();
    void startingAgainContinuesWithTheNextPhase();
    void refusedTimerIsReportedAndStopThenStartRecovers();
    void phaseOutsideTheCycleStartsAgainAtRed_data();
    void phaseOutsideTheCycleStartsAgainAtRed();
    void tickOnAFormWithoutLampsShowsAnErrorAndCarriesOn();
    void closingWhileRunningFreesTheLampsWithNoTickAfter();
    void minimisedWindowKeepsCyclingAndShowsThePhaseOnRestore();

private:
    // Starts the signal and stops it from inside its n-th tick, so that no further tick can
    // slip in however loaded the machine is.
    void runTicks(int count);
    QImage surface() const { return form->Image1->surface(); }

    std::unique_ptr<TForm1> form;
    int ticks = 0;
    int stopAfter = 0;
};

void TestSequence::init()
{
    // The phase counter outlives windows by design; each case starts from the first phase.
    VYBER_FARBY = 1;
    form = std::make_unique<TForm1>();
    ticks = 0;
    stopAfter = 0;
    connect(form->Timer1, &TTimer::timeout, this, [this] {
        if (++ticks == stopAfter)
            form->Button2->click();
    });
}

void TestSequence::cleanup()
{
    form.reset();
}

void TestSequence::runTicks(int count)
{
    stopAfter = ticks + count;
    form->Button1->click();
    QTRY_COMPARE_WITH_TIMEOUT(ticks, stopAfter, 10000);
    QVERIFY(!form->Timer1->isEnabled());
}

void TestSequence::ticksComeOnePeriodApart()
{
    // Exact where it can be: the interval the form gives its timer.
    constexpr std::chrono::milliseconds period(signaldata::periodMs);
    QCOMPARE(form->Timer1->interval(), period);

    // On this process's own clock, the k-th tick is due k periods after the start: never
    // sooner, and, over four ticks, well under twice the period each on a loaded machine.
    // "Sooner" allows for the clocks: the timer runs on the system's timer clock, and this
    // reads another, each to the millisecond (under Wine, a loaded machine saw a tick due at
    // 1200 ms at 1199).
    constexpr qint64 clockSlackMs = 4;
    QElapsedTimer clock;
    QList<qint64> at;
    QObject listening; // ends the connection with this function, before `at` and `clock` go
    connect(form->Timer1, &TTimer::timeout, &listening, [&] { at.append(clock.elapsed()); });
    clock.start();
    runTicks(4);
    QCOMPARE(at.size(), 4);
    for (qsizetype k = 0; k < at.size(); ++k)
        QVERIFY2(at[k] >= (k + 1) * period.count() - clockSlackMs,
                 qPrintable(QStringLiteral("tick %1 came %2 ms after the start")
                                    .arg(k + 1)
                                    .arg(at[k])));
    QVERIFY2(at.last() < 4 * 2 * period.count(),
             qPrintable(QStringLiteral("four ticks took %1 ms").arg(at.last())));
}

void TestSequence::eachTickLightsTheNextLamp_data()
{
    QTest::addColumn<int>("tickCount");
    QTest::addColumn<int>("lit");
    QTest::addColumn<int>("nextPhase");
    const char *names[] = {"red", "amber", "green"};
    for (int k = 1; k <= 7; ++k)
        QTest::addRow("tick %d: %s", k, names[(k - 1) % 3]) << k << (k - 1) % 3 << k % 3 + 1;
}

void TestSequence::eachTickLightsTheNextLamp()
{
    QFETCH(int, tickCount);
    QFETCH(int, lit);
    QFETCH(int, nextPhase);
    for (int k = 0; k < tickCount; ++k)
        form->Timer1Timer(form->Timer1);
    const QString mismatch = signalMismatch(surface(), signalColours(lit));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    QCOMPARE(VYBER_FARBY, nextPhase);
}

void TestSequence::stopBeforeTheFirstTickKeepsTheIdleSignal()
{
    form->Button1->click();
    form->Button2->click();
    QTest::qWait(600);
    QCOMPARE(ticks, 0);
    QCOMPARE(VYBER_FARBY, 1);
    const QString mismatch = signalMismatch(surface(), idleColours());
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestSequence::startingAgainContinuesWithTheNextPhase_data()
{
    QTest::addColumn<int>("ticksBeforeStop");
    QTest::addColumn<int>("litWhenStopped");
    QTest::addColumn<int>("litAfterRestart");
    QTest::newRow("stopped on red") << 1 << 0 << 1;
    QTest::newRow("stopped on green") << 3 << 2 << 0;
}

void TestSequence::startingAgainContinuesWithTheNextPhase()
{
    QFETCH(int, ticksBeforeStop);
    QFETCH(int, litWhenStopped);
    QFETCH(int, litAfterRestart);
    runTicks(ticksBeforeStop);
    const QImage frozen = surface().copy();
    QString mismatch = signalMismatch(frozen, signalColours(litWhenStopped));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));

    // Stopped, the picture stays exactly as it is, across several intervals.
    QTest::qWait(1000);
    QCOMPARE(ticks, ticksBeforeStop);
    QCOMPARE(surface(), frozen);

    runTicks(1);
    mismatch = signalMismatch(surface(), signalColours(litAfterRestart));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestSequence::refusedTimerIsReportedAndStopThenStartRecovers()
{
    // Qt refuses timers to an object that belongs to no thread with an event loop. Only an
    // object without a parent can leave its thread, and be pulled back later.
    form->Timer1->setParent(nullptr);
    form->Timer1->moveToThread(nullptr);
    QTest::ignoreMessage(
            QtWarningMsg,
            "QObject::startTimer: Timers can only be used with threads started with QThread");
    MessageBoxWatcher messageBoxes;
    form->Button1->click();
    QCOMPARE(messageBoxes.texts, QStringList{"No timers available"});
    QVERIFY(form->Timer1->isEnabled());

    // Still switched on: further starts do nothing at all, not even try again.
    form->Button1->click();
    QTest::qWait(400);
    QCOMPARE(messageBoxes.texts.size(), 1);
    QCOMPARE(ticks, 0);

    form->Button2->click();
    QVERIFY(!form->Timer1->isEnabled());
    form->Timer1->moveToThread(QThread::currentThread());
    form->Timer1->setParent(form.get());
    runTicks(1);
    QCOMPARE(messageBoxes.texts.size(), 1);
    const QString mismatch = signalMismatch(surface(), litColours(0));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestSequence::phaseOutsideTheCycleStartsAgainAtRed_data()
{
    QTest::addColumn<int>("phase");
    for (int phase : {0, 4, -7, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()})
        QTest::addRow("%d", phase) << phase;
}

void TestSequence::phaseOutsideTheCycleStartsAgainAtRed()
{
    QFETCH(int, phase);
    // Read past the end of the phase table, AddressSanitizer would stop the run here.
    VYBER_FARBY = phase;
    form->Timer1Timer(form->Timer1);
    const QString mismatch = signalMismatch(surface(), litColours(0));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    QCOMPARE(VYBER_FARBY, 2);
}

void TestSequence::tickOnAFormWithoutLampsShowsAnErrorAndCarriesOn()
{
    // As when FormCreate fails before making the lamps: the window is there, the lamps not.
    form->FormDestroy(form.get());
    const QImage before = surface().copy();
    MessageBoxWatcher messageBoxes;
    form->Button1->click();
    QTRY_VERIFY_WITH_TIMEOUT(messageBoxes.texts.size() >= 2, 10000);
    form->Button2->click();
    QVERIFY(messageBoxes.texts.first().contains(QStringLiteral("no lamps")));
    QCOMPARE(surface(), before);
    QCOMPARE(VYBER_FARBY, 1);
}

void TestSequence::closingWhileRunningFreesTheLampsWithNoTickAfter()
{
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QPointer<TTimer> timer = form->Timer1;
    form->Button1->click();
    QTRY_COMPARE_WITH_TIMEOUT(ticks, 2, 10000);
    form->close();
    form.reset();
    QVERIFY(timer.isNull());
    QVERIFY(!CERVENA && !ORANZOVA && !ZELENA);
    // A tick that still came would reach freed lamps and crash, or find none and say so, or
    // move the phase on, which outlives the window.
    const int phase = VYBER_FARBY;
    MessageBoxWatcher messageBoxes;
    QTest::qWait(3 * signaldata::periodMs);
    QVERIFY2(messageBoxes.texts.isEmpty(), qPrintable(messageBoxes.texts.join(u'\n')));
    QCOMPARE(VYBER_FARBY, phase);
}

void TestSequence::minimisedWindowKeepsCyclingAndShowsThePhaseOnRestore()
{
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->showMinimized();
    runTicks(2);
    const QImage reached = surface().copy();
    QString mismatch = signalMismatch(reached, litColours(1));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));

    form->showNormal();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    const QImage shown =
            form->grab(form->Image1->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown, reached);
    // The restore was painted from the stored picture: no tick, no drawing.
    QCOMPARE(ticks, 2);
    QCOMPARE(surface(), reached);
}

QTEST_MAIN(TestSequence)
#include "tst_sequence.moc"
