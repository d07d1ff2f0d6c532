// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/backend.h"

#include "platform/windowing/window.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

void backend::showError(const QString &message, const std::function<void()> &dismissed)
{
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                          message);
    dismissed();
}

#ifdef Q_OS_WIN
namespace {

// Qt on Windows gives a timer its id before asking the system for it, so a refusal (no
// multimedia timer left, and no window timer either) leaves a QTimer that claims to run. Qt's
// log line is the only news of it; it is listened for only while this thread starts a timer.
thread_local bool watching = false;
thread_local bool refused = false;
QtMessageHandler previousHandler = nullptr;

void watchForRefusal(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (watching
        && text.startsWith(
                QLatin1StringView("QEventDispatcherWin32::registerTimer: Failed to create")))
        refused = true;
    previousHandler(type, context, text);
}

} // namespace
#endif

bool backend::startTimer(QTimer &timer)
{
#ifdef Q_OS_WIN
    refused = false;
    watching = true;
    previousHandler = qInstallMessageHandler(watchForRefusal);
    timer.start();
    qInstallMessageHandler(previousHandler);
    watching = false;
    return !refused;
#else
    timer.start();
    return true;
#endif
}

void backend::prepareApplication() { }

void backend::showMainWindow(QWidget *window)
{
    showPainted(window);
}
