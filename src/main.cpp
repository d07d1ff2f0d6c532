// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/backend.h"
#include "platform/windowing/accessibility.h"
#include "platform/windowing/commandline.h"
#include "platform/windowing/startup.h"
#include "semafor.h"

#include <QIcon>

#include <cstdio>
#include <exception>

// Answers the command line first, then builds the application object and the window under a
// startup guard, and enters the event loop once the guard is gone. Each early return hands its
// status to the shell without reaching the loop.
int main(int argc, char *argv[])
{
    QApplication::setApplicationName(QStringLiteral("semafor"));
    QApplication::setApplicationVersion(QStringLiteral(SEMAFOR_VERSION));
    CommandLine commandLine(QStringLiteral("Shows a road traffic signal and runs its cycle."));
    QStringList arguments;
    // QCoreApplication::arguments() needs an application object, which does not exist yet, so argv
    // is decoded by hand.
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (const auto status = commandLine.answerBeforeApplication(arguments))
        return *status;

    // Both outlive the guard's block, and the window is declared last so that it is destroyed
    // first: no widget may outlive the QApplication.
    std::unique_ptr<QApplication> application;
    std::unique_ptr<TForm1> window;
    {
        StartupGuard startup;
        application = startup.openApplication(argc, argv);
        backend::prepareApplication();
        // QApplication has taken its own options out by now, so only the remaining arguments are
        // judged.
        if (const auto status = commandLine.refuseWhatQtLeft(QCoreApplication::arguments()))
            return *status;
        QApplication::setDesktopFileName(QStringLiteral(SEMAFOR_APP_ID));
        QIcon icon;
        for (int size : {SEMAFOR_ICON_SIZES})
            icon.addFile(QStringLiteral(":/icons/%1.png").arg(size));
        QApplication::setWindowIcon(icon);
        installAccessibleFactory();
        try {
            window = std::make_unique<TForm1>();
        } catch (const std::exception &error) {
            std::fprintf(stderr, "semafor: cannot build the main window: %s\n", error.what());
            return 1;
        }
        backend::showMainWindow(window.get());
    }
    quietenAccessibilityBridge();
    return QApplication::exec();
}
