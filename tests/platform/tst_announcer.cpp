#include "platform/announcer.h"

#include "accessibilityevents.h"

#include <QTest>

using namespace std::chrono_literals;

// What a screen reader is told is the notification's name, each time it shows up; the bridge
// that carries it is checked end to end over AT-SPI.
class TestAnnouncer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!AccessibilityEvents::available())
            QSKIP("this platform has no accessibility to hand events to");
    }

    void quietChangeIsToldAtOnce();
    void rapidChangesAreToldOnlyByTheLatest();
};

void TestAnnouncer::quietChangeIsToldAtOnce()
{
    QWidget parent;
    TAnnouncer announcer(&parent, 200ms);
    QCOMPARE(announcer.focusPolicy(), Qt::NoFocus);
    QVERIFY(announcer.isHidden());
    AccessibilityEvents events;
    announcer.announce(QStringLiteral("one"));
    QCOMPARE(events.shownNames(), QStringList{"one"});
    QTest::qWait(400);
    announcer.announce(QStringLiteral("two"));
    QCOMPARE(events.shownNames(), (QStringList{"one", "two"}));
}

void TestAnnouncer::rapidChangesAreToldOnlyByTheLatest()
{
    QWidget parent;
    TAnnouncer announcer(&parent, 300ms);
    AccessibilityEvents events;
    for (const char *text : {"a", "b", "c", "d"})
        announcer.announce(QString::fromLatin1(text));
    QCOMPARE(events.shownNames(), QStringList{"a"});
    QTRY_COMPARE_WITH_TIMEOUT(events.shownNames(), (QStringList{"a", "d"}), 5000);
    // A change back to what was last told, within the interval, tells nothing new.
    announcer.announce(QStringLiteral("e"));
    announcer.announce(QStringLiteral("d"));
    QTest::qWait(700);
    QCOMPARE(events.shownNames(), (QStringList{"a", "d"}));
}

QTEST_MAIN(TestAnnouncer)
#include "tst_announcer.moc"
