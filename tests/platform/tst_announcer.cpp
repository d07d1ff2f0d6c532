// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/announcer.h"

#include "accessibilityevents.h"

#include <QTest>

using namespace std::chrono_literals;

// What a screen reader is told to say, recorded where Qt hands it to the platform's bridge; the
// bridge that carries it is checked end to end over AT-SPI.
class TestAnnouncer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!AccessibilityEvents::available())
            QSKIP("this platform has no accessibility to hand events to");
    }

    void changesAreToldWhenTheyStartAndWhereTheyRest_data();
    void changesAreToldWhenTheyStartAndWhereTheyRest();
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

void TestAnnouncer::changesAreToldWhenTheyStartAndWhereTheyRest()
{
    QFETCH(QStringList, changes);
    QFETCH(QStringList, told);
    QWidget subject;
    TAnnouncer announcer(&subject, 300ms);
    AccessibilityEvents events;
    // Changes 100 ms apart, faster than the settling time: only the first is told at once.
    for (const QString &change : std::as_const(changes)) {
        announcer.announce(change);
        QCOMPARE(events.told(), told.mid(0, 1));
        QTest::qWait(100);
    }
    QTRY_COMPARE_WITH_TIMEOUT(events.told(), told, 5000);
    QTest::qWait(600);
    QCOMPARE(events.told(), told);
}

void TestAnnouncer::changesAfterARestStartAgain()
{
    QWidget subject;
    TAnnouncer announcer(&subject, 200ms);
    AccessibilityEvents events;
    announcer.announce(QStringLiteral("a"));
    announcer.announce(QStringLiteral("b"));
    QTRY_COMPARE_WITH_TIMEOUT(events.told(), (QStringList{"a", "b"}), 5000);
    announcer.announce(QStringLiteral("c"));
    QCOMPARE(events.told(), (QStringList{"a", "b", "c"}));
    QTRY_COMPARE_WITH_TIMEOUT(events.told(), (QStringList{"a", "b", "c", "c"}), 5000);
}

QTEST_MAIN(TestAnnouncer)
#include "tst_announcer.moc"
