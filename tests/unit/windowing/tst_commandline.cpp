// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/windowing/commandline.h"

#include <QApplication>
#include <QTest>

#include <vector>

// Checks which command line options are accepted, by passing each row's arguments through a real
// QApplication. The data function pairs arguments with the expected verdict, and the test function
// turns them into a C-style argc and argv. CommandLine is asked once before the application exists
// and once after, when Qt has removed the options it recognises, so what remains decides the
// verdict.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void whatQtTakesIsAcceptedAndTheRestRefused_data();
    void whatQtTakesIsAcceptedAndTheRestRefused();
};

void TestCommandLine::whatQtTakesIsAcceptedAndTheRestRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("x11Only");
    QTest::addColumn<bool>("refused");
    const auto row = [](const char *name, QStringList arguments, bool x11Only, bool refused) {
        // The program name goes first because Qt takes argv[0] as the name and looks for options
        // only after it.
        QTest::newRow(name) << (QStringList{"semafor"} + arguments) << x11Only << refused;
    };
    row("-reverse", {"-reverse"}, false, false);
    row("--reverse", {"--reverse"}, false, false);
    // This option overrides QT_QPA_PLATFORM, so repeating the variable's value keeps the row on
    // the same platform as the others.
    row("-platform", {"-platform", QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM"))}, false,
        false);
    row("-qwindowtitle", {"-qwindowtitle", "a title"}, false, false);
    row("-qwindowgeometry", {"-qwindowgeometry", "100x100+50+50"}, false, false);
    row("-style", {"-style", "Fusion"}, false, false);
    row("-widgetcount", {"-widgetcount"}, false, false);
    row("-display", {"-display", QString::fromLocal8Bit(qgetenv("DISPLAY"))}, true, false);
    row("-name", {"-name", "semafor-test"}, true, false);
    row("-title", {"-title", "a title"}, true, false);
    row("-geometry", {"-geometry", "100x100+50+50"}, true, false);
    row("-nograb", {"-nograb"}, true, false);
    row("-dograb", {"-dograb"}, true, false);
    row("unknown option", {"--bogus"}, false, true);
    row("argument", {"extra"}, false, true);
    row("argument after Qt's option", {"-reverse", "extra"}, false, true);
    // On another platform Qt leaves the X11 options alone, and they are wrong there.
    if (qgetenv("QT_QPA_PLATFORM") != "xcb")
        row("-nograb elsewhere", {"-nograb"}, false, true);
}

void TestCommandLine::whatQtTakesIsAcceptedAndTheRestRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, x11Only);
    QFETCH(bool, refused);
    if (x11Only && qgetenv("QT_QPA_PLATFORM") != "xcb")
        QSKIP("only Qt's X11 platform takes this option");
    std::vector<QByteArray> bytes;
    for (const QString &argument : std::as_const(arguments))
        bytes.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    // These pointers reach into the arrays in bytes, so bytes must be complete before this loop
    // and unchanged while the application lives.
    for (QByteArray &argument : bytes)
        argv.push_back(argument.data());
    // Ends argv as C requires; argc comes from bytes and does not count it.
    argv.push_back(nullptr);
    int argc = int(bytes.size());

    // With QString() instead of the braces, this would declare a function.
    CommandLine commandLine(QString{});
    QCOMPARE(commandLine.answerBeforeApplication(arguments), std::nullopt);
    // QApplication keeps a reference to argc and edits both in place: {"semafor", "-reverse",
    // "extra"} becomes {"semafor", "extra"}, which is then refused with 2.
    QApplication application(argc, argv.data());
    QCOMPARE(commandLine.refuseWhatQtLeft(QCoreApplication::arguments()),
             refused ? std::optional<int>(2) : std::nullopt);
}

// Each row makes its own QApplication and only one may exist at a time, so the test's main must
// not create one.
QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
