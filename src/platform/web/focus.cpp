// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/web/focus.h"

#include "platform/web/screens.h"

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

#include <emscripten/bind.h>

using emscripten::val;

namespace {

// Set while the browser's focus is moved to follow Qt's, which Qt's must not follow back.
bool followingQt = false;

// The browser's focus moved into the window from the page (by Tab from outside, or by a
// reader): Qt's follows it to the widget of the button it reached.
void browserFocusEntered(val event)
{
    if (followingQt)
        return;
    const val element = event.call<val>("composedPath")[0];
    if (element["localName"].as<std::string>() != "button")
        return;
    const QString name = QString::fromStdString(element["textContent"].as<std::string>());
    for (QWidget *widget : QApplication::allWidgets()) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        if (widget->isVisible() && (widget->focusPolicy() & Qt::TabFocus) && accessible
            && accessible->text(QAccessible::Name) == name) {
            // The window was left with the browser's focus, and Qt may have taken it for
            // inactive since.
            widget->activateWindow();
            widget->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

} // namespace

EMSCRIPTEN_BINDINGS(semafor_focus)
{
    emscripten::function("semaforBrowserFocusEntered", &browserFocusEntered);
}

void focusFollowsForReaders()
{
    val::module_property("qtContainerElements")[0].call<void>(
            "addEventListener", std::string("focusin"),
            val::module_property("semaforBrowserFocusEntered"));
    QObject::connect(qGuiApp, &QGuiApplication::focusObjectChanged, qGuiApp, [](QObject *object) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(object);
        if (!accessible)
            return;
        const std::string name = accessible->text(QAccessible::Name).toStdString();
        // After Qt's platform has given the browser's focus to its text field.
        QMetaObject::invokeMethod(
                qGuiApp,
                [name] {
                    for (val element : screenElements(".qt-window-a11y-container button"))
                        if (element["textContent"].as<std::string>() == name) {
                            val options = val::object();
                            options.set("preventScroll", true);
                            followingQt = true;
                            element.call<void>("focus", options);
                            followingQt = false;
                        }
                },
                Qt::QueuedConnection);
    });
}
