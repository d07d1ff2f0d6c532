// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "accessibilityrecorder.h"
#include "expectedsignal.h"
#include "paintrecorder.h"
#include "platform/desktop/teller.h"
#include "platform/windowing/accessibility.h"
#include "semafor.h"

#include <QAccessible>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace {

// Start, and the timer's ticks one right after another, through the real switch; false when
// the switch has no timer to tick.
bool startAndTick(TForm1 &form, int tickCount)
{
    QTimer *clock = form.Timer1->findChild<QTimer *>();
    if (!clock)
        return false;
    form.Button1->click();
    for (int k = 0; k < tickCount; ++k)
        if (!QMetaObject::invokeMethod(clock, "timeout", Qt::DirectConnection))
            return false;
    return true;
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { installAccessibleFactory(); }

    void controlsPresentThemselvesAsWhatTheyAre();
    void imageSaysWhichLampIsLit_data();
    void imageSaysWhichLampIsLit();
    void runningSignalIsToldAsItStartsAndWhereItStops_data();
    void runningSignalIsToldAsItStartsAndWhereItStops();
    void bridgeComplaintsAboutKeyEventsStayOffTheTerminal();
};

void TestAccessibility::controlsPresentThemselvesAsWhatTheyAre()
{
    TForm1 form;
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&form);
    QVERIFY(window);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QString::fromUtf8(signaldata::windowName));
    QCOMPARE(form.windowTitle(), QString::fromUtf8(signaldata::title));

    // The buttons show their captions and are named by them.
    const std::pair<QPushButton *, const char *> buttons[] = {
            {form.Button1, signaldata::startCaption}, {form.Button2, signaldata::stopCaption}};
    for (const auto &[button, caption] : buttons)
        QCOMPARE(button->text(), QString::fromUtf8(caption));
    QCOMPARE(QAccessible::queryAccessibleInterface(form.Button1)->text(QAccessible::Name),
             QString::fromUtf8(signaldata::startButtonName));
    QCOMPARE(QAccessible::queryAccessibleInterface(form.Button2)->text(QAccessible::Name),
             QString::fromUtf8(signaldata::stopButtonName));

    QAccessibleInterface *image = QAccessible::queryAccessibleInterface(form.Image1);
    QVERIFY(image);
    QCOMPARE(image->role(), QAccessible::Graphic);
    QVERIFY(image->state().focusable == false);
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    // What the announcements are shown by presents itself as a notification.
    auto *notification = form.Image1->findChild<Notification *>();
    QVERIFY(notification);
    QCOMPARE(QAccessible::queryAccessibleInterface(notification)->role(),
             QAccessible::Notification);
#else
    // Announcements need no object of their own.
    QVERIFY(form.Image1->findChildren<QWidget *>().isEmpty());
#endif
    // Qt's own interfaces still serve Qt's own windows.
    QMessageBox box;
    QCOMPARE(QAccessible::queryAccessibleInterface(&box)->role(), QAccessible::AlertMessage);
}

void TestAccessibility::imageSaysWhichLampIsLit_data()
{
    QTest::addColumn<int>("tickCount");
    QTest::addColumn<QString>("said");
    QTest::newRow("idle") << 0 << description(noLamp);
    QTest::newRow("red") << 1 << description(0);
    QTest::newRow("amber") << 2 << description(1);
    QTest::newRow("green") << 3 << description(2);
    QTest::newRow("red again") << 4 << description(0);
}

void TestAccessibility::imageSaysWhichLampIsLit()
{
    QFETCH(int, tickCount);
    QFETCH(QString, said);
    VYBER_FARBY = 1;
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCoreApplication::processEvents();

    // What the image is asked to paint while the ticks and their descriptions happen.
    PaintRecorder recorder;
    form.Image1->installEventFilter(&recorder);

    AccessibilityRecorder events;
    QVERIFY(startAndTick(form, tickCount));
    form.Button2->click();
    QCoreApplication::processEvents();

    QAccessibleInterface *image = QAccessible::queryAccessibleInterface(form.Image1);
    QVERIFY(image);
    QCOMPARE(image->text(QAccessible::Name), QString::fromUtf8(signaldata::imageName));
    QCOMPARE(image->text(QAccessible::Description), said);
    // Each lamp change was told as it happened, in the order of the cycle.
    if (AccessibilityRecorder::available()) {
        QStringList changes;
        for (int k = 0; k < tickCount; ++k)
            changes.append(description(k % 3));
        QCOMPARE(events.descriptionsOf(form.Image1), changes);
    }

    // Telling changes no pixel and asks for no repaint beyond the lamps themselves.
    const int lit = litAfter(tickCount);
    const QString mismatch = signalMismatch(form.Image1->surface(), signalColours(lit));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    QRegion lampBoxes;
    if (tickCount > 0)
        for (const Lamp &lamp : lamps)
            lampBoxes += lamp.box;
    QCOMPARE(recorder.painted, lampBoxes);
}

void TestAccessibility::runningSignalIsToldAsItStartsAndWhereItStops_data()
{
    QTest::addColumn<int>("tickCount");
    QTest::addColumn<QStringList>("told");
    const QString red = description(0);
    const QString amber = description(1);
    // Stopped right after the first lamp was told, the stop cuts that short in a screen
    // reader: it is told again.
    QTest::newRow("stop right after the first announcement") << 1 << QStringList{red, red};
    QTest::newRow("stop after a run") << 5 << QStringList{red, amber};
}

void TestAccessibility::runningSignalIsToldAsItStartsAndWhereItStops()
{
    QFETCH(int, tickCount);
    QFETCH(QStringList, told);
    if (!AccessibilityRecorder::available())
        QSKIP("this platform has no accessibility to hand events to");
    VYBER_FARBY = 1;
    TForm1 form;
    AccessibilityRecorder events;
    QVERIFY(startAndTick(form, tickCount));
    // Only the start is told while the signal runs, however many lamps change.
    QCOMPARE(events.told(), told.mid(0, 1));
    form.Button2->click();
    QTRY_COMPARE_WITH_TIMEOUT(events.told(), told, 5000);
    // Said last, and what the picture shows.
    QCOMPARE(events.told().last(), form.Image1->accessibleDescription());
    QTest::qWait(1500);
    QCOMPARE(events.told(), told);
}

void TestAccessibility::bridgeComplaintsAboutKeyEventsStayOffTheTerminal()
{
    static QStringList reached;
    const QtMessageHandler before =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
                reached.append(text);
            });
    quietenAccessibilityBridge();
    qWarning("QSpiApplication::keyEventError  \"org.freedesktop.DBus.Error.NoReply\" \"Did not "
             "receive a reply.\"");
    qWarning("QSpiAccessibleBridge: Could not connect to the accessibility bus");
    qCritical("QSpiApplication::keyEventError, but critical");
    qInstallMessageHandler(before);
    QCOMPARE(reached,
             (QStringList{"QSpiAccessibleBridge: Could not connect to the accessibility bus",
                          "QSpiApplication::keyEventError, but critical"}));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
