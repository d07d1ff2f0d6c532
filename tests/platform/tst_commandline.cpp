/*
 * For each entry of qtOptions, checks that answerCommandLine() gives no answer to a command line
 * holding that option, and then that a QApplication built from the same arguments takes the option
 * out of them.
 */
#include "platform/commandline.h"

#include <QApplication>
#include <QTest>

#include <cstring>
#include <vector>

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void qtOptionsAreLeftForQtWhichTakesThem_data();
    void qtOptionsAreLeftForQtWhichTakesThem();
};

void TestCommandLine::qtOptionsAreLeftForQtWhichTakesThem_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("x11Only");
    // Rows for these options stop at the skip unless QT_QPA_PLATFORM is xcb; the first check still
    // runs for them.
    const QStringList x11Only{"display", "name",     "nograb", "dograb",
                              "visual",  "geometry", "icon",   "title"};
    for (const QtOption &option : qtOptions) {
        QStringList arguments{QStringLiteral("semafor"), u'-' + QLatin1StringView(option.name)};
        // The value given to "platform" must name a real plugin, since the QApplication made from
        // the row loads it.
        if (option.valueName)
            arguments.append(option.name == QLatin1StringView("platform")
                                     ? QStringLiteral("offscreen")
                                     : QStringLiteral("semafor-test-value"));
        QTest::newRow(option.name) << arguments << x11Only.contains(option.name);
    }
}

void TestCommandLine::qtOptionsAreLeftForQtWhichTakesThem()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, x11Only);
    // Not refused as unknown before the window system is even reached...
    QCOMPARE(answerCommandLine(arguments, QString()), std::nullopt);

    // ...and a real option of Qt's, which QApplication takes out of the arguments.
    if (x11Only && qgetenv("QT_QPA_PLATFORM") != "xcb")
        QSKIP("only Qt's X11 platform takes this option");
    // argv points into these arrays, and QApplication keeps using argc and argv, so all three are
    // complete before it is made and outlive it.
    std::vector<QByteArray> bytes;
    for (const QString &argument : std::as_const(arguments))
        bytes.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &argument : bytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int argc = int(bytes.size());
    QApplication application(argc, argv.data());
    // Only the program's name is left: "semafor -platform offscreen" goes from 3 to 1.
    QCOMPARE(argc, 1);
}

// No application object is made here, because each row constructs its own and only one may exist
// at a time.
QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
