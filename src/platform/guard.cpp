// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/guard.h"

#include <QApplication>
#include <QMessageBox>

void showHandlerError(const QString &message)
{
    // A handler that fails on every tick would otherwise stack one more modal box on the
    // screen each time; while one is open, the same kind of news waits for no answer.
    static bool showing = false;
    if (showing)
        return;
    showing = true;
#ifdef Q_OS_WASM
    // A browser cannot wait inside a handler for the box to be answered (it has no nested event
    // loop): the box opens modal to the window, and the handler returns at once.
    auto *box = new QMessageBox(QMessageBox::Critical, QApplication::applicationDisplayName(),
                                message, QMessageBox::Ok, QApplication::activeWindow());
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QDialog::finished, [] { showing = false; });
    box->open();
#else
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                          message);
    showing = false;
#endif
}
