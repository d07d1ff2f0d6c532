// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/windowing/placement.h"

#include <QScreen>
#include <QTest>
#include <QWidget>

// On an 800 x 600 screen, whose windows have a frame of 2 pixels on every side.
class TestPlacement : public QObject
{
    Q_OBJECT

private slots:
    void windowIsKeptOnTheScreen_data();
    void windowIsKeptOnTheScreen();
};

void TestPlacement::windowIsKeptOnTheScreen_data()
{
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("kept");
    QTest::newRow("fits where it is") << QPoint(100, 50) << QSize(542, 525) << QPoint(100, 50);
    QTest::newRow("fits exactly") << QPoint(254, 71) << QSize(542, 525) << QPoint(254, 71);
    // Moved just enough: its frame's right and bottom edges on the screen's.
    QTest::newRow("past the right and bottom edges")
            << QPoint(390, 102) << QSize(542, 525) << QPoint(254, 71);
    QTest::newRow("past the right edge only")
            << QPoint(390, 20) << QSize(542, 300) << QPoint(254, 20);
    QTest::newRow("above and left of the screen")
            << QPoint(-40, -30) << QSize(300, 200) << QPoint(0, 0);
    // Larger than the screen: its top-left corner, and so its title bar, stays on it.
    QTest::newRow("wider and taller than the screen")
            << QPoint(390, 102) << QSize(900, 700) << QPoint(0, 0);
    QTest::newRow("taller than the screen")
            << QPoint(390, 102) << QSize(542, 700) << QPoint(254, 0);
}

void TestPlacement::windowIsKeptOnTheScreen()
{
    QFETCH(QPoint, place);
    QFETCH(QSize, size);
    QFETCH(QPoint, kept);
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 800, 600));
    QWidget window;
    window.resize(size);
    window.move(place);
    keepOnScreen(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.frameGeometry().size(), size + QSize(4, 4));
    QCOMPARE(window.frameGeometry().topLeft(), kept);
}

QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"
