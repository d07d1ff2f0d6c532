// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#ifndef PLATFORM_WINDOWING_COMMANDLINE_H
#define PLATFORM_WINDOWING_COMMANDLINE_H

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>

// The command line of a program that takes no arguments of its own, only Qt's. Each check
// returns the exit status when the program should end there: 0 after help or version, 2 for
// a wrong argument.
class CommandLine
{
public:
    explicit CommandLine(const QString &description);

    // Before the application object exists: answers -h, --help, --help-all, -v and --version,
    // so that they work in a terminal without a display.
    std::optional<int> answerBeforeApplication(const QStringList &arguments);
    // Once QApplication has taken its own options out of the arguments: whatever is left is
    // not the program's to take.
    std::optional<int> refuseWhatQtLeft(const QStringList &arguments);

private:
    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QCommandLineOption m_version;
};

#endif // PLATFORM_WINDOWING_COMMANDLINE_H
