// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/image.h"

#include "paintrecorder.h"
#include "screengrab.h"

#include <QTest>

// Checks that a TImage draws on a surface of its own, which canvas() creates and the widget then
// shows. The tests follow that surface through its creation, a later resize, hiding and showing
// the window, and partial repaints. Drawing goes through the TCanvas reference, while results are
// read from surface(), the screen or the recorded paint events.
class TestImage : public QObject
{
    Q_OBJECT

private slots:
    void surfaceIsMadeOnFirstUseWithTheControlsSize();
    void showsTheSurfaceOneToOneAfterBeingHiddenAndShown();
    void drawingRepaintsOnlyTheChangedBox();
};

void TestImage::surfaceIsMadeOnFirstUseWithTheControlsSize()
{
    TImage image;
    image.resize(321, 234);
    // Has to come before the first canvas() call, which makes the surface.
    QVERIFY(image.surface().isNull());

    TCanvas &canvas = image.canvas();
    QCOMPARE(image.surface().size(), QSize(321, 234));
    QCOMPARE(image.surface().format(), QImage::Format_RGB32);
    QCOMPARE(canvas.brushColor(), TColor(0xFFFFFF));
    QCOMPARE(canvas.penColor(), TColor(0));
    // Later resizing does not replace the surface and what was drawn on it.
    canvas.setBrushColor(0);
    canvas.fillRect(0, 0, 1, 1);
    image.resize(100, 100);
    // Compares addresses: a reference taken before the resize must still be the canvas in use.
    QCOMPARE(&image.canvas(), &canvas);
    QCOMPARE(image.surface().size(), QSize(321, 234));
    QCOMPARE(image.surface().pixel(0, 0), qRgb(0, 0, 0));
}

void TestImage::showsTheSurfaceOneToOneAfterBeingHiddenAndShown()
{
    QWidget window;
    window.resize(200, 150);
    TImage image(&window);
    image.setGeometry(16, 14, 120, 100);
    TCanvas &canvas = image.canvas();
    canvas.setPenColor(255);
    canvas.setBrushColor(0x00FF00);
    canvas.ellipse(10, 20, 70, 90);
    canvas.fillRect(100, 0, 120, 5);

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.hide();
    window.showMinimized();
    window.showNormal();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Retried because the repaint after restoring the window arrives through the event loop.
    QTRY_COMPARE(shownOnScreen(&image), image.surface());
}

void TestImage::drawingRepaintsOnlyTheChangedBox()
{
    QWidget window;
    window.resize(300, 300);
    TImage image(&window);
    image.setGeometry(0, 0, 300, 300);
    TCanvas &canvas = image.canvas();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Lets paints left over from the first showing finish before the recorder listens, as a full
    // repaint would swamp the two boxes.
    QCoreApplication::processEvents();

    PaintRecorder recorder;
    image.installEventFilter(&recorder);
    canvas.setBrushColor(255);
    canvas.ellipse(150, 40, 250, 140);
    canvas.ellipse(150, 190, 250, 290);
    QTRY_VERIFY(!recorder.painted.isEmpty());
    // Corners (150, 40) and (250, 140) make a 100 x 100 box. The strip from y = 140 to 189 must
    // stay unpainted, so one rectangle around both discs would fail.
    QCOMPARE(recorder.painted, QRegion(150, 40, 100, 100) + QRegion(150, 190, 100, 100));
}

QTEST_MAIN(TestImage)
#include "tst_image.moc"
