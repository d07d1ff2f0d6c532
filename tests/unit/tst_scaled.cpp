// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "expectedsignal.h"
#include "semafor.h"

#include <QScreen>
#include <QTest>
#include <QWindow>

// Runs at whatever device pixel ratio the screens have (QT_SCALE_FACTOR, or an offscreen
// configuration with screens of several ratios).
class TestScaled : public QObject
{
    Q_OBJECT

private slots:
    void init() { VYBER_FARBY = 1; }

    void pictureHoldsTheScreensOwnPixels_data();
    void pictureHoldsTheScreensOwnPixels();
    void discEdgeIsRoundAtDevicePixels();
    void anotherRatioIsShownCrispWithoutDrawingAgain();
};

void TestScaled::pictureHoldsTheScreensOwnPixels_data()
{
    QTest::addColumn<int>("tickCount");
    QTest::addColumn<int>("lit");
    QTest::newRow("idle") << 0 << noLamp;
    QTest::newRow("red") << 1 << 0;
    QTest::newRow("amber") << 2 << 1;
    QTest::newRow("green") << 3 << 2;
}

void TestScaled::pictureHoldsTheScreensOwnPixels()
{
    QFETCH(int, tickCount);
    QFETCH(int, lit);
    TForm1 form;
    for (int k = 0; k < tickCount; ++k)
        form.Timer1Timer(form.Timer1);
    const QImage picture = form.Image1->surface();
    QCOMPARE(picture.devicePixelRatio(), form.devicePixelRatio());
    const QString mismatch = scaledSignalMismatch(picture, signalColours(lit));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestScaled::discEdgeIsRoundAtDevicePixels()
{
    TForm1 form;
    const QImage picture = form.Image1->surface();
    const int ratio = qRound(picture.devicePixelRatio());
    if (ratio < 2 || ratio != picture.devicePixelRatio())
        QSKIP("needs a whole device pixel ratio of 2 or more");
    // The 1x picture enlarged would make every ratio x ratio block of the disc's box uniform.
    const QRect box(lamps[0].box.topLeft() * ratio, lamps[0].box.size() * ratio);
    int mixedBlocks = 0;
    for (int y = box.top(); y <= box.bottom(); y += ratio)
        for (int x = box.left(); x <= box.right(); x += ratio) {
            const QImage block = picture.copy(x, y, ratio, ratio);
            bool uniform = true;
            for (int dy = 0; dy < ratio; ++dy)
                for (int dx = 0; dx < ratio; ++dx)
                    uniform = uniform && block.pixel(dx, dy) == block.pixel(0, 0);
            mixedBlocks += uniform ? 0 : 1;
        }
    QVERIFY2(mixedBlocks > 50, qPrintable(QString::number(mixedBlocks)));
}

void TestScaled::anotherRatioIsShownCrispWithoutDrawingAgain()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    QScreen *other = nullptr;
    for (QScreen *screen : screens)
        if (screen->devicePixelRatio() != screens.first()->devicePixelRatio())
            other = screen;
    if (!other)
        QSKIP("needs screens of two device pixel ratios");

    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Timer1Timer(form.Timer1);
    form.Timer1Timer(form.Timer1);
    for (QScreen *screen : {other, screens.first()}) {
        form.windowHandle()->setScreen(screen);
        form.move(screen->geometry().topLeft() + QPoint(20, 20));
        QTRY_COMPARE(form.Image1->surface().devicePixelRatio(), screen->devicePixelRatio());
        // The program drew nothing: the phase is where the two ticks left it.
        QCOMPARE(VYBER_FARBY, 3);
        const QImage picture = form.Image1->surface();
        const QString mismatch = scaledSignalMismatch(picture, litColours(1));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        // Shown from the surface made anew at the new ratio. It cannot be read back from the
        // screen: at a ratio other than 1 the offscreen platform's backing store holds only part
        // of the window.
        QCOMPARE(form.Image1->grab().toImage().convertToFormat(QImage::Format_RGB32), picture);
    }
}

QTEST_MAIN(TestScaled)
#include "tst_scaled.moc"
