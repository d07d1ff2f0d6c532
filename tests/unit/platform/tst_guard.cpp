// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/guard.h"

#include "messageboxwatcher.h"

#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <stdexcept>

namespace {

// A handler owner whose click handler fails the way it is told to.
class Failing : public QObject
{
public:
    // Has to be set before the first click: calling an empty std::function throws an exception of
    // its own.
    std::function<void()> failure;
    QObject *lastSender = nullptr;
    int calls = 0;

    // Counts the call and notes the sender first, because failure() throws and nothing after it
    // would run.
    void Click(QObject *Sender)
    {
        ++calls;
        lastSender = Sender;
        failure();
    }
};

} // namespace

// Clicks a real button whose handler throws. The wrapper made by guarded() has to catch the
// exception inside the click and show its text in a message box, so that click() returns normally
// and the next click works too.
class TestGuard : public QObject
{
    Q_OBJECT

private slots:
    void errorIsShownAndTheProgramCarriesOn_data();
    void errorIsShownAndTheProgramCarriesOn();
    void errorsWhileOneIsShownDoNotStackBoxes();
};

void TestGuard::errorIsShownAndTheProgramCarriesOn_data()
{
    QTest::addColumn<std::function<void()>>("failure");
    QTest::addColumn<QString>("message");
    QTest::newRow("standard exception")
            << std::function<void()>([] { throw std::runtime_error("Lamp ťa nesvieti"); })
            << QString::fromUtf8("Lamp ťa nesvieti");
    // An int has no what() to show, so a fixed text stands in for it.
    QTest::newRow("anything else")
            << std::function<void()>([] { throw 42; }) << QStringLiteral("Unknown error");
}

void TestGuard::errorIsShownAndTheProgramCarriesOn()
{
    QFETCH(std::function<void()>, failure);
    QFETCH(QString, message);
    QPushButton button;
    Failing handlers;
    handlers.failure = failure;
    QObject::connect(&button, &QPushButton::clicked, &handlers,
                     guarded(&handlers, &Failing::Click, &button));

    MessageBoxWatcher messageBoxes;
    for (int click = 1; click <= 2; ++click) {
        button.click();
        // As many copies of the message as there were clicks: one box for each failure.
        QCOMPARE(messageBoxes.texts, QStringList(click, message));
        QCOMPARE(handlers.calls, click);
        QCOMPARE(handlers.lastSender, &button);
    }
}

void TestGuard::errorsWhileOneIsShownDoNotStackBoxes()
{
    QPushButton button;
    Failing handlers;
    handlers.failure = [] { throw std::runtime_error("again"); };
    QObject::connect(&button, &QPushButton::clicked, &handlers,
                     guarded(&handlers, &Failing::Click, &button));

    // While the first box waits for its answer, the handler fails four times more.
    int mostOpenAtOnce = 0;
    // Keeps a single click queued at a time; the watch could otherwise queue more before the first
    // had run, and the count could pass 5.
    bool clickPending = false;
    QTimer watch;
    // Runs while button.click() below is still waiting for the first box to be answered.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        int open = 0;
        for (QWidget *widget : QApplication::topLevelWidgets())
            open += qobject_cast<QMessageBox *>(widget) && widget->isVisible() ? 1 : 0;
        mostOpenAtOnce = std::max(mostOpenAtOnce, open);
        if (open > 0 && handlers.calls < 5 && !clickPending) {
            clickPending = true;
            // Queued rather than clicked here, so the handler fails from the event loop, outside
            // this timeout.
            QTimer::singleShot(0, &button, [&] {
                clickPending = false;
                button.click();
            });
        } else if (open > 0 && handlers.calls >= 5) {
            // The fifth failure has happened: answering the box lets the first click return.
            qobject_cast<QMessageBox *>(QApplication::activeModalWidget())->accept();
        }
    });
    // Must be running before the click, which does not return while the box is open.
    watch.start(20);
    button.click();
    QCOMPARE(handlers.calls, 5);
    QCOMPARE(mostOpenAtOnce, 1);
}

QTEST_MAIN(TestGuard)
#include "tst_guard.moc"
