#include "platform/announcer.h"

#include <QTest>

using namespace std::chrono_literals;

// What a screen reader is told is the notification's name, each time it shows up; the bridge
// that carries it is checked end to end over AT-SPI.
class TestAnnouncer : public QObject
{
    Q_OBJECT

private slots:
    void quietChangeIsToldAtOnce();
    void rapidChangesAreToldOnlyByTheLatest();
};

void TestAnnouncer::quietChangeIsToldAtOnce()
{
    QWidget parent;
    TAnnouncer announcer(&parent, 200ms);
    QCOMPARE(announcer.focusPolicy(), Qt::NoFocus);
    QVERIFY(announcer.isHidden());
    announcer.announce(QStringLiteral("one"));
    QCOMPARE(announcer.accessibleName(), QStringLiteral("one"));
    QTest::qWait(400);
    announcer.announce(QStringLiteral("two"));
    QCOMPARE(announcer.accessibleName(), QStringLiteral("two"));
}

void TestAnnouncer::rapidChangesAreToldOnlyByTheLatest()
{
    QWidget parent;
    TAnnouncer announcer(&parent, 300ms);
    QStringList told;
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&] {
        if (told.isEmpty() || told.last() != announcer.accessibleName())
            told.append(announcer.accessibleName());
    });
    watch.start(5);
    for (const char *text : {"a", "b", "c", "d"})
        announcer.announce(QString::fromLatin1(text));
    QCOMPARE(announcer.accessibleName(), QStringLiteral("a"));
    QTRY_COMPARE_WITH_TIMEOUT(told, (QStringList{"a", "d"}), 5000);
    // A change back to what was last told, within the interval, tells nothing new.
    announcer.announce(QStringLiteral("e"));
    announcer.announce(QStringLiteral("d"));
    QTest::qWait(700);
    QCOMPARE(told, (QStringList{"a", "d"}));
}

QTEST_MAIN(TestAnnouncer)
#include "tst_announcer.moc"
