// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "expectedsignal.h"
#include "semafor.h"

#include <QTest>

#include <random>

#include <optional>

#ifdef __SANITIZE_ADDRESS__
// AddressSanitizer's allocator keeps its own count; GCC ships the runtime but not the header.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace std::chrono_literals;

namespace {

// Bytes the program holds from the allocator right now, where the allocator tells.
std::optional<size_t> allocatedBytes()
{
#ifdef __SANITIZE_ADDRESS__
    return __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
    return mallinfo2().uordblks;
#else
    return std::nullopt;
#endif
}

} // namespace

class TestEndurance : public QObject
{
    Q_OBJECT

private slots:
    void randomClicksAndTicksKeepTheInvariants();
    void hundredThousandTicksLeaveThePictureRightAndMemoryFlat();
};

void TestEndurance::randomClicksAndTicksKeepTheInvariants()
{
    VYBER_FARBY = 1;
    TForm1 form;
    // Real ticks, through the real switch, as fast as the timer goes: a stop now and then
    // comes while a tick is already due, and that tick must never arrive.
    form.Timer1->setInterval(1ms);
    int ticks = 0;
    connect(form.Timer1, &TTimer::timeout, this, [&ticks] { ++ticks; });
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> step(0, 2);
    bool running = false;

    for (int i = 0; i < 3000; ++i) {
        const int action = step(random);
        const int ticksBefore = ticks;
        if (action == 0) {
            form.Button1->click();
            running = true;
        } else if (action == 1) {
            form.Button2->click();
            running = false;
        } else {
            QTest::qWait(2);
        }
        const QString where = QStringLiteral("step %1, action %2").arg(i).arg(action);
        QVERIFY2(running || ticks == ticksBefore, qPrintable(where + ": a tick while stopped"));
        QVERIFY2(form.Timer1->isEnabled() == running, qPrintable(where));
        QVERIFY2(VYBER_FARBY == ticks % 3 + 1, qPrintable(where));
        QVERIFY2(litLamp(form.Image1->surface()) == litAfter(ticks), qPrintable(where));
    }
    form.Button2->click();
    const int stoppedAt = ticks;
    QTest::qWait(50);
    QCOMPARE(ticks, stoppedAt);
    QVERIFY2(ticks > 100, qPrintable(QString::number(ticks)));
    const QString mismatch = signalMismatch(form.Image1->surface(), signalColours(litAfter(ticks)));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestEndurance::hundredThousandTicksLeaveThePictureRightAndMemoryFlat()
{
    VYBER_FARBY = 1;
    TForm1 form;
    const auto ticks = [&form](int count) {
        for (int i = 0; i < count; ++i) {
            form.Timer1Timer(form.Timer1);
            if (i % 1000 == 0)
                QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
    };
    // Whatever Qt allocates once, on first use, is in place after the warm-up.
    ticks(1000);
    const std::optional<size_t> before = allocatedBytes();
    ticks(99000);
    const std::optional<size_t> after = allocatedBytes();

    // 100,000 ticks end on the 100,000th phase: red, as 100,000 = 3 x 33,333 + 1.
    QCOMPARE(VYBER_FARBY, 2);
    const QString mismatch = signalMismatch(form.Image1->surface(), litColours(0));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    if (!before || !after)
        QSKIP("this C library does not tell how much memory is allocated");
    QVERIFY2(*after <= *before + 4096,
             qPrintable(QStringLiteral("%1 bytes before, %2 after").arg(*before).arg(*after)));
}

QTEST_MAIN(TestEndurance)
#include "tst_endurance.moc"
