/*
 * Checks the picture pixel by pixel without showing the window: the idle drawing, the housing's
 * edges, and lamps that are redrawn, altered or placed partly off the surface. Qt Test calls init
 * and cleanup around each test function and each data row, so what one row draws cannot reach the
 * next. picture() refers to the form's live image, so the tests that draw copy it first and
 * compare against the copy.
 */
#include "semafor.h"
#include "signalpicture.h"

#include <QTest>

class TestPicture : public QObject
{
    Q_OBJECT

private slots:
    void init() { form = std::make_unique<TForm1>(); }
    void cleanup() { form.reset(); }

    void idleSignalIsDrawnWhenTheWindowIsMade();
    void housingEdges_data();
    void housingEdges();
    void lampRedrawnInTheSameColourChangesNothing();
    void changingTheColourAloneDrawsNothing();
    void lampPartlyOffTheSurfaceIsClipped_data();
    void lampPartlyOffTheSurfaceIsClipped();

private:
    const QImage &picture() const { return form->Image1->picture(); }
    std::unique_ptr<TForm1> form;
};

void TestPicture::idleSignalIsDrawnWhenTheWindowIsMade()
{
    const QString mismatch = signalMismatch(picture(), idleColours());
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    QCOMPARE(picture().format(), QImage::Format_RGB32);
}

void TestPicture::housingEdges_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QRgb>("colour");
    const QRgb white = qRgb(255, 255, 255);
    const QRgb black = qRgb(0, 0, 0);
    // The rows come in pairs one pixel apart across an edge: columns 133 to 329 are black, 197 in
    // all, so a housing one pixel too wide or too narrow fails.
    QTest::newRow("left of housing") << QPoint(132, 100) << white;
    QTest::newRow("housing's left column") << QPoint(133, 100) << black;
    QTest::newRow("housing's right column") << QPoint(329, 100) << black;
    QTest::newRow("right of housing") << QPoint(330, 100) << white;
    QTest::newRow("above housing") << QPoint(233, 9) << white;
    QTest::newRow("housing's top row") << QPoint(233, 10) << black;
    QTest::newRow("last row, cut off by the surface") << QPoint(233, 471) << black;
    QTest::newRow("between red and amber") << QPoint(233, 175) << black;
}

void TestPicture::housingEdges()
{
    QFETCH(QPoint, pixel);
    QFETCH(QRgb, colour);
    QCOMPARE(picture().pixel(pixel), colour);
}

void TestPicture::lampRedrawnInTheSameColourChangesNothing()
{
    const QImage before = picture().copy();
    // Blended rim pixels would take on more of the lamp's colour with each pass; a solid disc
    // drawn over itself leaves the picture equal.
    for (TKruh *lamp : {CERVENA.get(), ORANZOVA.get(), ZELENA.get()}) {
        lamp->KRESLI();
        lamp->KRESLI();
    }
    QCOMPARE(picture(), before);
}

void TestPicture::changingTheColourAloneDrawsNothing()
{
    const QImage before = picture().copy();
    CERVENA->FARBA = 255;
    ZELENA->X = 10;
    QCOMPARE(picture(), before);
}

void TestPicture::lampPartlyOffTheSurfaceIsClipped_data()
{
    QTest::addColumn<QPoint>("centre");
    QTest::newRow("over the bottom-right corner") << QPoint(400, 460);
    QTest::newRow("over the top-left corner") << QPoint(10, 20);
}

void TestPicture::lampPartlyOffTheSurfaceIsClipped()
{
    QFETCH(QPoint, centre);
    const QImage before = picture().copy();
    // A lamp finds its image through the global Form1, so this one draws on the form that init
    // made.
    TKruh lamp;
    lamp.X = centre.x();
    lamp.Y = centre.y();
    // Blue sits in the highest of the three bytes: 16711680 is 0xff0000, read back below as
    // qRgb(0, 0, 255).
    lamp.FARBA = 16711680; // blue
    lamp.KRESLI();

    // On the 419 x 472 picture, centre (400, 460) leaves 69 x 62 pixels from (350, 410), and
    // centre (10, 20) leaves 60 x 70 from (0, 0).
    const QRect visible
            = QRect(centre - QPoint(50, 50), QSize(100, 100)).intersected(before.rect());
    QRect discBounds;
    for (int y = 0; y < picture().height(); ++y)
        for (int x = 0; x < picture().width(); ++x) {
            if (picture().pixel(x, y) == qRgb(0, 0, 255))
                discBounds |= QRect(x, y, 1, 1);
            else
                QCOMPARE(picture().pixel(x, y), before.pixel(x, y));
        }
    // What remains of the disc reaches both its own edges and the surface's.
    QCOMPARE(discBounds, visible);
}

QTEST_MAIN(TestPicture)
#include "tst_picture.moc"
