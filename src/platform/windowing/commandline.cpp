// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/windowing/commandline.h"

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

// The name the user typed: Windows users type it without its ".exe".
QString programName(const QStringList &arguments)
{
    QString program = QFileInfo(arguments.value(0)).fileName();
#ifdef Q_OS_WIN
    if (program.endsWith(QLatin1StringView(".exe"), Qt::CaseInsensitive))
        program.chop(4);
#endif
    return program;
}

// Qt's own help option promises Qt's options with --help-all; without an application object
// they cannot be listed, so every spelling gives the one help. On Windows, "-?" and "/?" too,
// as Windows' own programs are asked for theirs.
QStringList helpNames()
{
    QStringList names{QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("help-all")};
#ifdef Q_OS_WIN
    names.prepend(QStringLiteral("?"));
#endif
    return names;
}

bool asksForHelp(const QString &argument)
{
#ifdef Q_OS_WIN
    if (argument == u"-?" || argument == u"/?")
        return true;
#endif
    return argument == u"-h" || argument == u"--help" || argument == u"--help-all";
}

} // namespace

CommandLine::CommandLine(const QString &description)
    : m_help(helpNames(), QStringLiteral("Displays help on commandline options.")),
      m_version({QStringLiteral("v"), QStringLiteral("version")},
                QStringLiteral("Displays version information."))
{
    m_parser.addOption(m_help);
    m_parser.addOption(m_version);
    m_parser.setApplicationDescription(description);
}

std::optional<int> CommandLine::answerBeforeApplication(const QStringList &arguments)
{
    // The options Qt takes may stand anywhere; only ours are looked for among them. The
    // parser itself cannot tell an option of Qt's from a wrong one until Qt has taken its own.
    bool help = false;
    bool version = false;
    for (const QString &argument : arguments.mid(1)) {
        if (argument == u"--")
            break;
        help = help || asksForHelp(argument);
        version = version || argument == u"-v" || argument == u"--version";
    }
    if (version) {
        answer(stdout,
               QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                             QCoreApplication::applicationVersion()));
        return 0;
    }
    if (help) {
        // Without an application object Qt names no program in its usage line, and knows none
        // of its own options; they are the same for every Qt program, and Qt documents them.
        answer(stdout,
               m_parser.helpText().replace(QStringLiteral("<executable_name>"),
                                           programName(arguments))
                       + QStringLiteral("\nQt's own options (-platform, -display, -style, ...) "
                                        "are taken too;\nsee the documentation of "
                                        "QGuiApplication and QApplication.\n"));
        return 0;
    }
    return std::nullopt;
}

std::optional<int> CommandLine::refuseWhatQtLeft(const QStringList &arguments)
{
    const bool parsed = m_parser.parse(arguments);
    QString error = m_parser.errorText();
    if (parsed && !m_parser.positionalArguments().isEmpty())
        error = QStringLiteral("Unexpected argument '%1'.").arg(m_parser.positionalArguments()[0]);
    if (error.isEmpty())
        return std::nullopt;
    answer(stderr,
           QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n")
                   .arg(programName(arguments), error));
    return 2;
}
