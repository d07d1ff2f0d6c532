/*
 * Checks the window rather than the signal's cycle: where the controls stand, its caption and
 * size, the timer's setting, focus, resizing, and how the form and its lamps come and go. Each
 * test makes its own TForm1, which sets the globals Form1 and the three lamps while it is built
 * and leaves them null once deleted; a form left over from one test would upset the next. The
 * global operator new and delete are replaced for the whole program, so that the last test can
 * count how often three watched addresses are freed.
 */
#include "semafor.h"
#include "signalpicture.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTest>

#include <atomic>
#include <cstdlib>
#include <new>

// The lamps are freed through the global operator delete; counting there shows a double
// free or a leak of exactly the three lamps, without a hook in the program.
namespace {
// Atomic because any thread may free memory while a test sets these, and constant-initialized, so
// that a delete running before main finds them ready.
std::array<std::atomic<const void *>, 3> watchedLamps{};
std::array<std::atomic<int>, 3> lampFrees{};

// Runs before the block is released, while no other allocation can hold the same address. Null is
// skipped because it would match every slot that watches nothing.
void countFree(const void *pointer)
{
    for (size_t i = 0; i < watchedLamps.size(); ++i)
        if (pointer && watchedLamps[i].load() == pointer)
            ++lampFrees[i];
}
} // namespace

// Pairs with the operators below, which hand the pointer to free. malloc(0) may return null, which
// operator new must not, so an empty request asks for one byte.
void *operator new(std::size_t size)
{
    if (void *pointer = std::malloc(size ? size : 1))
        return pointer;
    throw std::bad_alloc();
}
void operator delete(void *pointer) noexcept
{
    countFree(pointer);
    std::free(pointer);
}
// A delete expression may pick the sized or the unsized form; each counts by itself and neither
// calls the other, so a block is counted once either way.
void operator delete(void *pointer, std::size_t) noexcept
{
    countFree(pointer);
    std::free(pointer);
}

class TestWindow : public QObject
{
    Q_OBJECT

private slots:
    void controlsStandWhereTheLayoutPutsThem_data();
    void controlsStandWhereTheLayoutPutsThem();
    void windowHasItsCaptionPlaceAndClientSize();
    void timerIsOffWithA300MsInterval();
    void focusStartsOnStartButtonAndTabSkipsTheImage();
    void resizingMovesNothingAndAddsNoScrollBars();
    void lampsAreDrawnWhileTheWindowIsBeingMade();
    void windowIsPaintedWhenFirstShown();
    void closingFreesEachLampExactlyOnce();
};

void TestWindow::controlsStandWhereTheLayoutPutsThem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Image1") << "Image1" << QRect(16, 14, 419, 472) << QString();
    // The bytes C5 A5 are ť in UTF-8. The space after them ends the hex escape; a hex digit there
    // would be read as part of it.
    QTest::newRow("Button1") << "Button1" << QRect(440, 48, 98, 24)
                             << QString::fromUtf8("Spusti\xC5\xA5 semafor");
    QTest::newRow("Button2") << "Button2" << QRect(440, 88, 96, 24)
                             << QString::fromUtf8("Zastavi\xC5\xA5 semafor");
}

void TestWindow::controlsStandWhereTheLayoutPutsThem()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    TForm1 form;
    const auto *control = form.findChild<QWidget *>(name);
    QVERIFY(control);
    // geometry() is relative to the parent, so the rectangles are the form's client coordinates
    // only if the form itself is the parent.
    QCOMPARE(control->parentWidget(), &form);
    QCOMPARE(control->geometry(), geometry);
    if (const auto *button = qobject_cast<const QPushButton *>(control))
        QCOMPARE(button->text(), caption);
}

void TestWindow::windowHasItsCaptionPlaceAndClientSize()
{
    TForm1 form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Form1"));
    QCOMPARE(form.objectName(), QStringLiteral("Form1"));
    // pos() takes in the window's frame while size() leaves it out, so 542 x 525 is the client
    // area.
    QCOMPARE(form.pos(), QPoint(390, 102));
    QCOMPARE(form.size(), QSize(542, 525));
    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(flags.testFlags(Qt::Window));
    QVERIFY(!flags.testFlag(Qt::FramelessWindowHint));
}

void TestWindow::timerIsOffWithA300MsInterval()
{
    TForm1 form;
    QVERIFY(!form.Timer1->isEnabled());
    QCOMPARE(form.Timer1->interval(), std::chrono::milliseconds(300));
}

void TestWindow::focusStartsOnStartButtonAndTabSkipsTheImage()
{
    TForm1 form;
    form.show();
    // Without an active window there is no focus widget, and the key clicks below would have no
    // target.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), form.Button1);
    // Three tabs go round the whole chain and past its start, so an image anywhere in it would
    // show. They end on Button2, where the click on the image must leave the focus.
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
    // One size is larger than the laid-out 542 x 525 and one smaller. At 200 x 150 the buttons, at
    // x = 440, are out of sight, which is when a scrolling window would bring up its bars.
    for (const QSize size : {QSize(900, 800), QSize(200, 150)}) {
        form.resize(size);
        // The window system may apply a new size later, so this waits for it before the geometries
        // are compared.
        QTRY_COMPARE(form.size(), size);
        QCOMPARE(geometries(), laidOut);
    }
    form.showMaximized();
    QTRY_VERIFY(form.isMaximized());
    QCOMPARE(geometries(), laidOut);
    QCOMPARE(form.Image1->picture().size(), QSize(419, 472));
    QVERIFY(form.findChildren<QScrollBar *>().isEmpty());
    QVERIFY(form.findChildren<QAbstractScrollArea *>().isEmpty());
}

void TestWindow::lampsAreDrawnWhileTheWindowIsBeingMade()
{
    // Holds only if the forms of earlier tests cleared the global when they were destroyed.
    QCOMPARE(Form1, nullptr);
    // The lamps find their image through Form1; drawing them while the window is being made
    // works only if Form1 was set before FormCreate ran.
    TForm1 form;
    QCOMPARE(Form1, &form);
    QVERIFY(CERVENA && ORANZOVA && ZELENA);
    const QString mismatch = signalMismatch(form.Image1->picture(), idleColours());
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestWindow::windowIsPaintedWhenFirstShown()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The expected colours are opaque, and RGB32 makes each pixel read back with an alpha of 0xff.
    const QImage shown
            = form.grab(form.Image1->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    const QString mismatch = signalMismatch(shown, idleColours());
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestWindow::closingFreesEachLampExactlyOnce()
{
    auto *form = new TForm1;
    // The addresses are noted now, since the globals no longer hold them after the form is gone.
    const std::array<const void *, 3> lampsMade = {CERVENA.get(), ORANZOVA.get(), ZELENA.get()};
    for (size_t i = 0; i < lampsMade.size(); ++i) {
        watchedLamps[i] = lampsMade[i];
        lampFrees[i] = 0;
    }
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // The count spans both steps: lamps freed by the close and again by the delete would read 2,
    // and lamps freed by neither 0.
    form->close();
    delete form;

    for (size_t i = 0; i < lampsMade.size(); ++i) {
        QCOMPARE(lampFrees[i].load(), 1);
        // The allocator may hand the address out again, so the watch ends here.
        watchedLamps[i] = nullptr;
    }
    QVERIFY(!CERVENA && !ORANZOVA && !ZELENA);
    QCOMPARE(Form1, nullptr);
}

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
