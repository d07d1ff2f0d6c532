/*
 * Checks what assistive technology is told about the window: first the roles and names its
 * controls report, then how the image describes itself as the cycle runs. For the second, each
 * data row gives a tick count and the description expected after it. The test switches the signal
 * on with one button, fires the ticks by hand and switches it off with the other. It then holds
 * those ticks against the accessible text, the events sent, the picture and the region repainted.
 */
#include "accessibilityevents.h"
#include "paintrecorder.h"
#include "platform/desktop/accessibility.h"
#include "platform/announcer.h"
#include "semafor.h"
#include "signalpicture.h"

#include <QAccessible>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    // Qt keeps the interface it has made for an object, so the factory must be in place before a
    // control is first queried.
    void initTestCase() { installAccessibleFactory(); }

    void controlsPresentThemselvesAsWhatTheyAre();
    void imageSaysWhichLampIsLit_data();
    void imageSaysWhichLampIsLit();
};

void TestAccessibility::controlsPresentThemselvesAsWhatTheyAre()
{
    TForm1 form;
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&form);
    QVERIFY(window);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Form1"));

    QAccessibleInterface *image = QAccessible::queryAccessibleInterface(form.Image1);
    QVERIFY(image);
    QCOMPARE(image->role(), QAccessible::Graphic);
    QVERIFY(image->state().focusable == false);
    const auto *announcer = form.Image1->findChild<TAnnouncer *>();
    QVERIFY(announcer);
    QCOMPARE(QAccessible::queryAccessibleInterface(const_cast<TAnnouncer *>(announcer))->role(),
             QAccessible::Notification);
    // Qt's own interfaces still serve Qt's own windows.
    QMessageBox box;
    QCOMPARE(QAccessible::queryAccessibleInterface(&box)->role(), QAccessible::AlertMessage);
}

void TestAccessibility::imageSaysWhichLampIsLit_data()
{
    QTest::addColumn<int>("tickCount");
    QTest::addColumn<QString>("description");
    QTest::newRow("idle") << 0 << QString::fromUtf8("Nesvieti žiadne svetlo.");
    QTest::newRow("red") << 1 << QString::fromUtf8("Svieti červená.");
    QTest::newRow("amber") << 2 << QString::fromUtf8("Svieti oranžová.");
    QTest::newRow("green") << 3 << QString::fromUtf8("Svieti zelená.");
    // The fourth tick wraps round: (4 - 1) % 3 is 0, the red lamp.
    QTest::newRow("red again") << 4 << QString::fromUtf8("Svieti červená.");
}

void TestAccessibility::imageSaysWhichLampIsLit()
{
    QFETCH(int, tickCount);
    QFETCH(QString, description);
    // The phase is a global, not part of the form; from 1 the first tick lights red, which the
    // rows count from.
    VYBER_FARBY = 1;
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Drains the paints of the first showing, which would otherwise fall into the recorder's
    // region.
    QCoreApplication::processEvents();

    // What the image is asked to paint while the ticks and their descriptions happen.
    PaintRecorder recorder;
    form.Image1->installEventFilter(&recorder);

    QTimer *clock = form.Timer1->findChild<QTimer *>();
    QVERIFY(clock);
    AccessibilityEvents events;
    form.Button1->click();
    // A direct call runs the slots before it returns, so the ticks come in order without waiting
    // for the interval.
    for (int k = 0; k < tickCount; ++k)
        QVERIFY(QMetaObject::invokeMethod(clock, "timeout", Qt::DirectConnection));
    form.Button2->click();
    QCoreApplication::processEvents();

    QAccessibleInterface *image = QAccessible::queryAccessibleInterface(form.Image1);
    QVERIFY(image);
    QCOMPARE(image->text(QAccessible::Name), QStringLiteral("Semafor"));
    QCOMPARE(image->text(QAccessible::Description), description);
    // Each lamp change was told as it happened, in the order of the cycle.
    if (AccessibilityEvents::available()) {
        const QStringList litTexts{QString::fromUtf8("Svieti červená."),
                                   QString::fromUtf8("Svieti oranžová."),
                                   QString::fromUtf8("Svieti zelená.")};
        // Four ticks give red, amber, green, red; none gives an empty list, so an event sent while
        // idle fails too.
        QStringList changes;
        for (int k = 0; k < tickCount; ++k)
            changes.append(litTexts[k % 3]);
        QCOMPARE(events.descriptionsOf(form.Image1), changes);
    }

    // Telling changes no pixel and asks for no repaint beyond the lamps themselves.
    const int lit = tickCount == 0 ? -1 : (tickCount - 1) % 3;
    const QString mismatch = signalMismatch(form.Image1->picture(), signalColours(lit));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    QRegion lampBoxes;
    if (tickCount > 0)
        for (const Lamp &lamp : lamps)
            lampBoxes += lamp.box;
    // Regions compare exactly: a single tick has to repaint all three boxes, not just the lamp it
    // lights.
    QCOMPARE(recorder.painted, lampBoxes);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
