#include "platform/commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace {

// Writes the answer where the user will see it. A Windows GUI program started from a console
// is not attached to it: unless its output was redirected, what it prints is lost. There the
// answer comes in a message box, as Qt's own QCommandLineParser gives it.
void answer(std::FILE *stream, const QString &text)
{
#ifdef Q_OS_WIN
    const HANDLE handle = GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        const UINT icon = stream == stderr ? MB_ICONERROR : MB_ICONINFORMATION;
        MessageBoxW(nullptr, reinterpret_cast<const wchar_t *>(text.utf16()),
                    reinterpret_cast<const wchar_t *>(QCoreApplication::applicationName().utf16()),
                    MB_OK | MB_TOPMOST | MB_SETFOREGROUND | icon);
        return;
    }
#endif
    std::fputs(qPrintable(text), stream);
}

} // namespace

std::optional<int> answerCommandLine(const QStringList &arguments, const QString &description)
{
    QCommandLineParser parser;
    // Qt's options are single-dash words (-platform, -display); so are none of ours.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(description);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    for (const QtOption &option : qtOptions)
        parser.addOption(QCommandLineOption(QString::fromLatin1(option.name),
                                            QString::fromLatin1(option.description),
                                            QString::fromLatin1(option.valueName)));

    // Without an application object Qt cannot name the program in its usage line. On Windows
    // the user types the name without its ".exe".
    QString program = QFileInfo(arguments.value(0)).fileName();
#ifdef Q_OS_WIN
    if (program.endsWith(QLatin1StringView(".exe"), Qt::CaseInsensitive))
        program.chop(4);
#endif
    const bool parsed = parser.parse(arguments);
    if (parsed && parser.isSet(version)) {
        answer(stdout,
               QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                             QCoreApplication::applicationVersion()));
        return 0;
    }
    // --help-all would add Qt's options, which the help lists already.
    if (parsed && (parser.isSet(help) || parser.isSet(QStringLiteral("help-all")))) {
        answer(stdout, parser.helpText().replace(QStringLiteral("<executable_name>"), program));
        return 0;
    }
    QString error = parser.errorText();
    if (parsed && !parser.positionalArguments().isEmpty())
        error = QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments()[0]);
    if (error.isEmpty())
        return std::nullopt;
    answer(stderr,
           QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(program, error));
    return 2;
}
