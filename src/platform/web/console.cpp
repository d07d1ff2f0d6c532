// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

// What the page's console is spared: Qt's accessibility in the browser warns at every load of
// a window it finds none of. In place as the module starts, with nothing to call.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace {

// Qt's accessibility in the browser looks for a window of the application itself, which an
// application never has, and warns at every load that it finds none: a warning about nothing,
// and the one line in the console of a normal load. It alone is kept out.
QtMessageHandler handlerBeforeQuiet = nullptr;

void quietAccessibilityMessage(QtMsgType type, const QMessageLogContext &context,
                               const QString &message)
{
    if (qstrcmp(context.category, "qt.qpa.accessibility") == 0
        && message.startsWith(QLatin1StringView("Unable to find window for QAccessibleInterface"))
        && message.contains(QLatin1StringView("role=Application")))
        return;
    if (handlerBeforeQuiet)
        handlerBeforeQuiet(type, context, message);
    else
        qt_message_output(type, context, message);
}

// Qt warns as the application object is made, before the program could ask for this: it is in
// place as the module starts.
[[maybe_unused]] const bool quietened =
        (handlerBeforeQuiet = qInstallMessageHandler(quietAccessibilityMessage), true);

} // namespace
