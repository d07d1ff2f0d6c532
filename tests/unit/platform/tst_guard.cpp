// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/guard.h"

#include "standinbackend.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>

namespace {

// A handler owner whose click handler fails the way it is told to.
class Failing : public QObject
{
public:
    std::function<void()> failure;
    QObject *lastSender = nullptr;
    int calls = 0;

    void Click(QObject *Sender)
    {
        ++calls;
        lastSender = Sender;
        failure();
    }
};

} // namespace

// Connects a button to a throwing handler through guarded(), then checks what the standin backend
// was asked to show and that the handler still gets its calls and its sender.
class TestGuard : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The standin functions keep their state outside this object, and init() also runs before
        // each data row. Without the reset, the second row would still find the first row's two
        // messages in errorsShown().
        standin::clear();
        standin::holdErrors(false);
    }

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
    // An int has no what() to read, so a fixed text is expected.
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

    // The second click shows that the connection outlives a throw: the list must then hold the
    // message twice.
    for (int click = 1; click <= 2; ++click) {
        button.click();
        QCOMPARE(standin::errorsShown(), QStringList(click, message));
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

    // While the first error waits for its answer, as a modal box does, the handler fails four
    // times more.
    standin::holdErrors(true);
    bool clickPending = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const int open = standin::errorsOpen();
        // One click is queued at a time, so the 20 ms ticks cannot pile up clicks and push calls
        // past 5.
        if (open > 0 && handlers.calls < 5 && !clickPending) {
            clickPending = true;
            QTimer::singleShot(0, &button, [&] {
                // Cleared before the click, so the next tick can queue another even if this click
                // has not returned.
                clickPending = false;
                button.click();
            });
        } else if (open > 0 && handlers.calls >= 5) {
            standin::answerError();
        }
    });
    // Must start before the click, which waits on the held error: the answer comes from this
    // timer.
    watch.start(20);
    button.click();
    QCOMPARE(handlers.calls, 5);
    QCOMPARE(standin::mostErrorsOpen(), 1);
    QCOMPARE(standin::errorsShown(), QStringList{QStringLiteral("again")});
}

QTEST_MAIN(TestGuard)
#include "tst_guard.moc"
