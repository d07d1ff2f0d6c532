// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/windowing/accessibility.h"

#include "platform/image.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(bridgeLog, "semafor.accessibility.bridge", QtWarningMsg)

QtMessageHandler handlerBeforeBridge = nullptr;

void quietBridgeMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg
        && text.startsWith(QLatin1StringView("QSpiApplication::keyEventError"))) {
        qCDebug(bridgeLog, "%s", qUtf8Printable(text));
        return;
    }
    handlerBeforeBridge(type, context, text);
}

// Asked for each class of an object, most derived first, before Qt's own factory: a dialog
// or a main window still finds Qt's interface under its own class name first.
QAccessibleInterface *accessibleInterface(const QString &className, QObject *object)
{
    // Qt 6.4's AT-SPI bridge has no Image interface to carry a QAccessibleImageInterface: the
    // description and the extents reach assistive technology as any widget's do.
    if (className == QLatin1StringView("TImage"))
        return new QAccessibleWidget(static_cast<TImage *>(object), QAccessible::Graphic);
    if (className == QLatin1StringView("QWidget") && static_cast<QWidget *>(object)->isWindow())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

void installAccessibleFactory()
{
    static const bool installed = (QAccessible::installFactory(accessibleInterface), true);
    Q_UNUSED(installed);
}

void quietenAccessibilityBridge()
{
    static const bool installed =
            (handlerBeforeBridge = qInstallMessageHandler(quietBridgeMessage), true);
    Q_UNUSED(installed);
}
