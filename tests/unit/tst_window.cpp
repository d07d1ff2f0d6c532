// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "expectedsignal.h"
#include "screengrab.h"
#include "semafor.h"

#include <QTest>

class TestWindow : public QObject
{
    Q_OBJECT

private slots:
    // The phase is process-wide, and some cases tick.
    void init() { VYBER_FARBY = 1; }

    void focusStartsOnStartButtonAndTabSkipsTheImage();
    void focusedButtonIsPressedWithTheKeyboard_data();
    void focusedButtonIsPressedWithTheKeyboard();
    void resizingMovesNothingAndAddsNoScrollBars();
    void lampsAreDrawnWhileTheWindowIsBeingMade();
    void windowIsPaintedWhenFirstShown();
    void closingFreesTheLampsAndClearsForm1();
    void secondFormIsRefusedAndTakesOverNothing();
};

void TestWindow::focusStartsOnStartButtonAndTabSkipsTheImage()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), form.Button1);
    for (QWidget *next :
         {static_cast<QWidget *>(form.Button2), static_cast<QWidget *>(form.Button1),
          static_cast<QWidget *>(form.Button2)}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    QTest::mouseClick(form.Image1, Qt::LeftButton, {}, QPoint(200, 200));
    QCOMPARE(QApplication::focusWidget(), form.Button2);
    QCOMPARE(form.Image1->focusPolicy(), Qt::NoFocus);
}

void TestWindow::focusedButtonIsPressedWithTheKeyboard_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("Space") << Qt::Key_Space;
    // Windows users press a focused button with Enter too, in any window, not only a dialog.
    QTest::newRow("Return") << Qt::Key_Return;
    QTest::newRow("Enter on the keypad") << Qt::Key_Enter;
}

void TestWindow::focusedButtonIsPressedWithTheKeyboard()
{
    QFETCH(Qt::Key, key);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(form.Button1, key);
    QVERIFY(form.Timer1->isEnabled());
    QTest::keyClick(form.Button1, Qt::Key_Tab);
    QTest::keyClick(form.Button2, key);
    QVERIFY(!form.Timer1->isEnabled());
}

void TestWindow::resizingMovesNothingAndAddsNoScrollBars()
{
    TForm1 form;
    const auto geometries = [&form] {
        return QList<QRect>{form.Image1->geometry(), form.Button1->geometry(),
                            form.Button2->geometry()};
    };
    const QList<QRect> laidOut = geometries();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QImage whole = form.grab().toImage();
    // A smaller window shows the same pixels, cut off: nothing shrinks to fit, and no scroll
    // bar takes their place. A larger one shows them all, where they were.
    for (const QSize size : {QSize(200, 150), QSize(480, 300), QSize(900, 800)}) {
        form.resize(size);
        QTRY_COMPARE(form.size(), size);
        QCOMPARE(geometries(), laidOut);
        const QRect shared = QRect(QPoint(), size).intersected(whole.rect());
        QCOMPARE(form.grab(shared).toImage(), whole.copy(shared));
    }
    form.showMaximized();
    QTRY_VERIFY(form.isMaximized());
    QCOMPARE(geometries(), laidOut);
    QCOMPARE(form.Image1->surface().size(), pictureSize);
}

void TestWindow::lampsAreDrawnWhileTheWindowIsBeingMade()
{
    QCOMPARE(Form1, nullptr);
    // The lamps find their image through Form1; drawing them while the window is being made
    // works only if Form1 was set before FormCreate ran.
    TForm1 form;
    QCOMPARE(Form1, &form);
    QVERIFY(CERVENA && ORANZOVA && ZELENA);
    const QString mismatch = signalMismatch(form.Image1->surface(), idleColours());
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestWindow::windowIsPaintedWhenFirstShown()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QString mismatch = signalMismatch(shownOnScreen(form.Image1), idleColours());
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // And each tick reaches the screen, not only the image's own picture.
    form.Timer1Timer(form.Timer1);
    QTRY_VERIFY2((mismatch = signalMismatch(shownOnScreen(form.Image1), litColours(0))).isEmpty(),
                 qPrintable(mismatch));
}

void TestWindow::closingFreesTheLampsAndClearsForm1()
{
    // A double free or a leak of the lamps is AddressSanitizer's and valgrind's to find.
    auto *form = new TForm1;
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    form->close();
    delete form;
    QVERIFY(!CERVENA && !ORANZOVA && !ZELENA);
    QCOMPARE(Form1, nullptr);
}

void TestWindow::secondFormIsRefusedAndTakesOverNothing()
{
    TForm1 form;
    const std::array<const TKruh *, 3> lamps = {CERVENA.get(), ORANZOVA.get(), ZELENA.get()};
    QVERIFY_THROWS_EXCEPTION(std::logic_error, TForm1());
    QCOMPARE(Form1, &form);
    QCOMPARE(lamps, (std::array<const TKruh *, 3>{CERVENA.get(), ORANZOVA.get(), ZELENA.get()}));
    // The first window still draws on its own image.
    form.Timer1Timer(form.Timer1);
    const QString mismatch = signalMismatch(form.Image1->surface(), litColours(0));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
