#include "semafor.h"
#include "signalpicture.h"

#include <QTest>
#include <QTimer>

#include <random>

#ifdef __SANITIZE_ADDRESS__
// AddressSanitizer's allocator keeps its own count; GCC ships the runtime but not the header.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

// Bytes the program holds from the allocator right now.
size_t allocatedBytes()
{
#ifdef __SANITIZE_ADDRESS__
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// The lit lamp read off the picture: -1 for the idle signal, -2 for anything else.
int litLamp(const QImage &picture)
{
    const std::array<QRgb, 3> colours = lampColours(picture);
    if (colours == idleColours())
        return -1;
    for (int lamp = 0; lamp < 3; ++lamp)
        if (colours == litColours(lamp))
            return lamp;
    return -2;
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
    // Ticks arrive the way the timer delivers them, through its switch, which must drop
    // every tick that comes while it is off.
    QTimer *clock = form.Timer1->findChild<QTimer *>();
    QVERIFY(clock);
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> step(0, 2);
    bool lastClickWasStart = false;
    int lit = -1;

    for (int i = 0; i < 10000; ++i) {
        const int action = step(random);
        if (action == 0) {
            form.Button1->click();
            lastClickWasStart = true;
        } else if (action == 1) {
            form.Button2->click();
            lastClickWasStart = false;
        } else {
            QVERIFY(QMetaObject::invokeMethod(clock, "timeout", Qt::DirectConnection));
            if (lastClickWasStart)
                lit = (lit + 1) % 3;
        }
        const QString where = QStringLiteral("step %1, action %2").arg(i).arg(action);
        QVERIFY2(VYBER_FARBY >= 1 && VYBER_FARBY <= 3, qPrintable(where));
        QVERIFY2(form.Timer1->isEnabled() == lastClickWasStart, qPrintable(where));
        QVERIFY2(litLamp(form.Image1->picture()) == lit, qPrintable(where));
        QVERIFY2(lit < 0 || VYBER_FARBY == (lit + 1) % 3 + 1, qPrintable(where));
    }
    form.Button2->click();
    const QString mismatch = signalMismatch(form.Image1->picture(), signalColours(lit));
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
    const size_t before = allocatedBytes();
    ticks(99000);
    const size_t after = allocatedBytes();

    QVERIFY2(after <= before + 4096,
             qPrintable(QStringLiteral("%1 bytes before, %2 after").arg(before).arg(after)));
    // 100,000 ticks end on the 100,000th phase: red, as 100,000 = 3 x 33,333 + 1.
    QCOMPARE(VYBER_FARBY, 2);
    const QString mismatch = signalMismatch(form.Image1->picture(), litColours(0));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

QTEST_MAIN(TestEndurance)
#include "tst_endurance.moc"
