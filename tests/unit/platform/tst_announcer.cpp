// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/announcer.h"

#include "standinbackend.h"

#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;

// What a screen reader is told to say, as the layer hands it to its backend (a stand-in that
// keeps it); how the desktop's backend tells it is checked with the program, and end to end
// over AT-SPI.
class TestAnnouncer : public QObject
{
    Q_OBJECT

private slots:
    void init() { standin::clear(); }

    void changesAreToldWhenTheyStartAndWhereTheyRest_data();
    void changesAreToldWhenTheyStartAndWhereTheyRest();
    void eachChangeStartsTheSettlingTimeAgain();
    void changesAfterARestStartAgain();
};

void TestAnnouncer::changesAreToldWhenTheyStartAndWhereTheyRest_data()
{
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QStringList>("told");
    // The state it rests in is told even when it is the one told first: the key press that
    // stopped the changes may have cut that short.
    QTest::newRow("one change") << QStringList{"a"} << QStringList{"a", "a"};
    QTest::newRow("a run of changes")
            << QStringList{"a", "b", "c", "d", "b"} << QStringList{"a", "b"};
}

namespace {

// A settling time no test outlasts: the changes rest only when the test lets them, by running
// the announcer's own timer out at once.
constexpr auto never = 1h;

QTimer *settlingTimer(const TAnnouncer &announcer)
{
    return announcer.findChild<QTimer *>();
}

// Runs the settling time out now, through the timer itself, and lets its timeout arrive.
void settle(QTimer *settling)
{
    const auto interval = settling->intervalAsDuration();
    settling->start(0);
    QTRY_VERIFY(!settling->isActive());
    settling->setInterval(interval);
}

} // namespace

void TestAnnouncer::changesAreToldWhenTheyStartAndWhereTheyRest()
{
    QFETCH(QStringList, changes);
    QFETCH(QStringList, told);
    QWidget subject;
    TAnnouncer announcer(&subject, never);
    QTimer *settling = settlingTimer(announcer);
    QVERIFY(settling);
    // Changes that come while the settling time runs: only the first is told at once.
    for (const QString &change : std::as_const(changes)) {
        announcer.announce(change);
        QCOMPARE(standin::told(), told.mid(0, 1));
        QVERIFY(settling->isActive());
    }
    settle(settling);
    QCOMPARE(standin::told(), told);
    // Told once: nothing is left to tell when they have rested.
    QCoreApplication::processEvents();
    QCOMPARE(standin::told(), told);
}

void TestAnnouncer::eachChangeStartsTheSettlingTimeAgain()
{
    QWidget subject;
    TAnnouncer announcer(&subject, never);
    QTimer *settling = settlingTimer(announcer);
    QVERIFY(settling);
    // Timers as long as this one keep whole seconds unless asked to be precise.
    settling->setTimerType(Qt::PreciseTimer);
    announcer.announce(QStringLiteral("a"));
    // Some of the settling time goes by; more than the next two lines could ever take.
    QTRY_VERIFY(settling->remainingTime() < settling->interval() - 200);
    const int remaining = settling->remainingTime();
    announcer.announce(QStringLiteral("b"));
    // Changes that keep coming keep the state from being told until they rest.
    QVERIFY(settling->remainingTime() > remaining);
}

void TestAnnouncer::changesAfterARestStartAgain()
{
    QWidget subject;
    TAnnouncer announcer(&subject, never);
    QTimer *settling = settlingTimer(announcer);
    QVERIFY(settling);
    announcer.announce(QStringLiteral("a"));
    announcer.announce(QStringLiteral("b"));
    settle(settling);
    QCOMPARE(standin::told(), (QStringList{"a", "b"}));
    announcer.announce(QStringLiteral("c"));
    QCOMPARE(standin::told(), (QStringList{"a", "b", "c"}));
    settle(settling);
    QCOMPARE(standin::told(), (QStringList{"a", "b", "c", "c"}));
}

QTEST_MAIN(TestAnnouncer)
#include "tst_announcer.moc"
