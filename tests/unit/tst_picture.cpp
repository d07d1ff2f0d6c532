// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "expectedsignal.h"
#include "semafor.h"

#include <QTest>

// Checks the pixels of the signal on the form's surface, with a new TForm1 for each test and data
// row. The lamps are drawn by KRESLI() without being handed the form, yet the result is read from
// the form's image, so the form has to exist before a lamp draws.
class TestPicture : public QObject
{
    Q_OBJECT

private slots:
    void init() { form = std::make_unique<TForm1>(); }
    void cleanup() { form.reset(); }

    void idleSignalIsDrawnWhenTheWindowIsMade();
    void lampRedrawnInTheSameColourChangesNothing();
    void lampPartlyOffTheSurfaceIsClipped_data();
    void lampPartlyOffTheSurfaceIsClipped();

private:
    QImage surface() const { return form->Image1->surface(); }
    std::unique_ptr<TForm1> form;
};

void TestPicture::idleSignalIsDrawnWhenTheWindowIsMade()
{
    const QString mismatch = signalMismatch(surface(), idleColours());
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    QCOMPARE(surface().format(), QImage::Format_RGB32);
}

void TestPicture::lampRedrawnInTheSameColourChangesNothing()
{
    // A deep copy, so later drawing cannot reach the pixels compared against.
    const QImage before = surface().copy();
    for (TKruh *lamp : {CERVENA.get(), ORANZOVA.get(), ZELENA.get()}) {
        lamp->KRESLI();
        lamp->KRESLI();
    }
    QCOMPARE(surface(), before);
}

void TestPicture::lampPartlyOffTheSurfaceIsClipped_data()
{
    QTest::addColumn<QPoint>("centre");
    QTest::newRow("over the bottom-right corner") << QPoint(400, 460);
    // The box runs from (-40, -30) to (59, 69), which leaves 60 x 70 pixels visible.
    QTest::newRow("over the top-left corner") << QPoint(10, 20);
}

void TestPicture::lampPartlyOffTheSurfaceIsClipped()
{
    QFETCH(QPoint, centre);
    const QImage before = surface().copy();
    TKruh lamp;
    lamp.X = centre.x();
    lamp.Y = centre.y();
    lamp.FARBA = 16711680; // blue
    lamp.KRESLI();

    const QRect visible =
            QRect(centre - QPoint(50, 50), QSize(100, 100)).intersected(before.rect());
    // Starts null, so the first blue pixel alone sets the bounds and later ones widen them.
    QRect discBounds;
    const QImage after = surface();
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x) {
            // 16711680 is 0xFF0000, with blue in the high byte, hence qRgb(0, 0, 255). A blended
            // edge pixel would be neither blue nor unchanged and would fail.
            if (after.pixel(x, y) == qRgb(0, 0, 255))
                discBounds |= QRect(x, y, 1, 1);
            else
                QCOMPARE(after.pixel(x, y), before.pixel(x, y));
        }
    // What remains of the disc reaches both its own edges and the surface's.
    QCOMPARE(discBounds, visible);
}

QTEST_MAIN(TestPicture)
#include "tst_picture.moc"
