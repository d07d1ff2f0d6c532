// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "expectedsignal.h"
#include "platform/canvas.h"
#include "platform/shape.h"

#include <QPainter>
#include <QTest>

namespace {

// Draws boxes and ellipses through the canvas into an image in memory and checks them pixel by
// pixel. Surface ties the parts together: a drawing call on its canvas reaches the callback as a
// TShape, which notes the shape's box and paints it at once, so a test can read both the image and
// the boxes straight after the call. Colours have to be set before the call that uses them. Right
// and bottom edges lie outside a shape: from 5 to 15 is 10 pixels.
constexpr TColor blue = 16711680; // $FF0000: blue in the highest byte

struct Surface
{
    explicit Surface(QSize size = QSize(40, 30)) : image(size, QImage::Format_RGB32)
    {
        image.fill(Qt::white);
    }
    QImage image;
    QList<QRect> handedOver; // the boxes of the shapes the canvas handed over
    TCanvas canvas{[this](const Shape &shape) {
        handedOver.append(shape.box);
        QPainter painter(&image);
        paintShape(painter, shape);
    }};
};

// Bounding box of the pixels that are not white, in (left, top, right, bottom) form.
QRect paintedBounds(const QImage &image)
{
    // Starts out null; uniting a null rectangle with a pixel gives that pixel, and an image that
    // is all white gives a null result.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

} // namespace

class TestCanvas : public QObject
{
    Q_OBJECT

private slots:
    void fillRectCoversTheBoxWithoutRightAndBottomEdges_data();
    void fillRectCoversTheBoxWithoutRightAndBottomEdges();
    void ellipseFillsExactlyItsBoxSymmetrically_data();
    void ellipseFillsExactlyItsBoxSymmetrically();
    void ellipseIsClippedWithoutMovingTheRest();
    void ellipseRimTakesThePenAndInsideTheBrush();
};

void TestCanvas::fillRectCoversTheBoxWithoutRightAndBottomEdges_data()
{
    // The QRect only carries four numbers here. Built from two points it counts the second as
    // inside, so 5 to 15 has right() 15 but width() 11; the tests therefore take the edges and
    // subtract.
    QTest::addColumn<QRect>("box"); // left, top, right, bottom
    QTest::addColumn<QRect>("covered");
    QTest::newRow("inside") << QRect(QPoint(5, 6), QPoint(15, 20)) << QRect(5, 6, 10, 14);
    QTest::newRow("one pixel") << QRect(QPoint(0, 0), QPoint(1, 1)) << QRect(0, 0, 1, 1);
    // The surface is 40 x 30, so columns 30 to 39 and rows 20 to 29 are left: 10 x 10.
    QTest::newRow("past right and bottom")
            << QRect(QPoint(30, 20), QPoint(100, 500)) << QRect(30, 20, 10, 10);
    QTest::newRow("before left and top")
            << QRect(QPoint(-10, -5), QPoint(3, 4)) << QRect(0, 0, 3, 4);
    QTest::newRow("wholly outside") << QRect(QPoint(40, 0), QPoint(50, 10)) << QRect();
    QTest::newRow("empty") << QRect(QPoint(5, 5), QPoint(5, 9)) << QRect();
    // Right minus left is 5 - 9 = -4, which counts as empty just as a width of 0 does.
    QTest::newRow("reversed") << QRect(QPoint(9, 9), QPoint(5, 5)) << QRect();
}

void TestCanvas::fillRectCoversTheBoxWithoutRightAndBottomEdges()
{
    QFETCH(QRect, box);
    QFETCH(QRect, covered);
    Surface surface;
    surface.canvas.setBrushColor(blue);
    surface.canvas.fillRect(box.left(), box.top(), box.right(), box.bottom());

    for (int y = 0; y < surface.image.height(); ++y)
        for (int x = 0; x < surface.image.width(); ++x) {
            const QRgb expected = covered.contains(x, y) ? qRgb(0, 0, 255) : qRgb(255, 255, 255);
            QCOMPARE(surface.image.pixel(x, y), expected);
        }
    // A box with nothing inside is no shape at all; the rest is clipped where it is shown.
    const QRect handed(box.topLeft(), QSize(box.right() - box.left(), box.bottom() - box.top()));
    // A box wholly outside the surface is still handed over, since it has a size of its own, here
    // 10 x 10, though it changes no pixel.
    QCOMPARE(surface.handedOver, handed.isEmpty() ? QList<QRect>() : QList<QRect>{handed});
}

void TestCanvas::ellipseFillsExactlyItsBoxSymmetrically_data()
{
    QTest::addColumn<QRect>("box"); // left, top, right, bottom
    QTest::newRow("lamp-sized circle") << QRect(QPoint(10, 12), QPoint(110, 112));
    QTest::newRow("even circle") << QRect(QPoint(3, 4), QPoint(13, 14));
    QTest::newRow("odd circle") << QRect(QPoint(3, 4), QPoint(14, 15));
    QTest::newRow("wide ellipse") << QRect(QPoint(2, 30), QPoint(62, 50));
    QTest::newRow("tall ellipse") << QRect(QPoint(70, 2), QPoint(77, 60));
}

void TestCanvas::ellipseFillsExactlyItsBoxSymmetrically()
{
    QFETCH(QRect, box);
    // Larger than every box in the table, the furthest of which ends at 112, so nothing is clipped
    // and the symmetry can be checked in full.
    Surface surface(QSize(130, 130));
    surface.canvas.setPenColor(blue);
    surface.canvas.setBrushColor(blue);
    surface.canvas.ellipse(box.left(), box.top(), box.right(), box.bottom());

    const QRect covered(box.topLeft(), QSize(box.right() - box.left(), box.bottom() - box.top()));
    QCOMPARE(paintedBounds(surface.image), covered);
    QCOMPARE(surface.handedOver, QList<QRect>{covered});
    const QImage disc = surface.image.copy(covered);
    for (int y = 0; y < disc.height(); ++y)
        for (int x = 0; x < disc.width(); ++x) {
            const QRgb pixel = disc.pixel(x, y);
            // No anti-aliasing: every pixel is either the colour or untouched.
            QVERIFY(pixel == qRgb(0, 0, 255) || pixel == qRgb(255, 255, 255));
            // Each pixel is compared with its mirror image: in a disc 100 wide, column 0 with
            // column 99.
            QCOMPARE(disc.pixel(disc.width() - 1 - x, y), pixel);
            QCOMPARE(disc.pixel(x, disc.height() - 1 - y), pixel);
            // Round: covered well inside the ellipse, untouched well outside it.
            if (const std::optional<bool> covers = ellipseCovers(disc.rect(), x, y))
                QCOMPARE(pixel == qRgb(0, 0, 255), *covers);
        }
}

void TestCanvas::ellipseIsClippedWithoutMovingTheRest()
{
    Surface whole(QSize(120, 120));
    whole.canvas.setPenColor(blue);
    whole.canvas.setBrushColor(blue);
    whole.canvas.ellipse(10, 10, 110, 110);

    // The same disc on a surface that ends in the middle of it, seen from its top-left...
    Surface clippedRightBottom(QSize(60, 70));
    clippedRightBottom.canvas.setPenColor(blue);
    clippedRightBottom.canvas.setBrushColor(blue);
    clippedRightBottom.canvas.ellipse(10, 10, 110, 110);
    QCOMPARE(clippedRightBottom.image, whole.image.copy(0, 0, 60, 70));

    // ...and from its bottom-right, where the disc starts before the surface does.
    Surface clippedLeftTop(QSize(70, 60));
    clippedLeftTop.canvas.setPenColor(blue);
    clippedLeftTop.canvas.setBrushColor(blue);
    // The disc from 10 to 110 moved 50 left and 60 up, so pixel (0, 0) here is pixel (50, 60) of
    // the whole one.
    clippedLeftTop.canvas.ellipse(-40, -50, 60, 50);
    QCOMPARE(clippedLeftTop.image, whole.image.copy(50, 60, 70, 60));
}

void TestCanvas::ellipseRimTakesThePenAndInsideTheBrush()
{
    Surface surface;
    surface.canvas.setPenColor(0);
    surface.canvas.setBrushColor(blue);
    surface.canvas.ellipse(5, 5, 25, 25);

    QCOMPARE(surface.image.pixel(15, 15), qRgb(0, 0, 255));
    // Looks from the left for the first painted pixel of each row, which must be the pen's black.
    // The search has no limit of its own: it relies on the ellipse reaching every row from 5 to
    // 24.
    for (int y = 5; y < 25; ++y) {
        int x = 5;
        while (surface.image.pixel(x, y) == qRgb(255, 255, 255))
            ++x;
        QCOMPARE(surface.image.pixel(x, y), qRgb(0, 0, 0));
    }
    // Drawing must leave both colours as they were set.
    QCOMPARE(surface.canvas.penColor(), TColor(0));
    QCOMPARE(surface.canvas.brushColor(), blue);
}

QTEST_MAIN(TestCanvas)
#include "tst_canvas.moc"
