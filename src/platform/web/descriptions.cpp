// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/web/descriptions.h"

#include "platform/web/screens.h"

#include <QAccessible>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <emscripten/val.h>

#include <map>
#include <string>

using emscripten::val;

namespace {

QAccessible::UpdateHandler qtUpdateHandler = nullptr;

// Qt's accessibility in the browser makes an element for each control, with its description as
// it was then, and leaves it so: what the program says of a picture as it changes would never
// reach a reader. After Qt has had the change, the element's description is made the
// control's.
void updateAccessibility(QAccessibleEvent *event)
{
    if (qtUpdateHandler)
        qtUpdateHandler(event);
    else if (QPlatformAccessibility *platform =
                     QGuiApplicationPrivate::platformIntegration()->accessibility())
        platform->notifyAccessibilityUpdate(event);
    QAccessibleInterface *accessible = event->accessibleInterface();
    if (event->type() != QAccessible::DescriptionChanged || !accessible)
        return;
    // The element found once for each name, while it stays on the page: the picture's
    // description changes several times a second, and every search leaves the browser a list
    // and strings to collect, which WebKit's collector lets pile up for minutes.
    static std::map<std::string, val> described;
    const std::string name = accessible->text(QAccessible::Name).toStdString();
    auto found = described.find(name);
    if (found == described.end() || !found->second["isConnected"].as<bool>()) {
        if (found != described.end())
            described.erase(found);
        found = described.end();
        for (val element : screenElements(".qt-window-a11y-container [aria-description]"))
            if (element["textContent"].as<std::string>() == name)
                found = described.insert_or_assign(name, element).first;
    }
    if (found != described.end())
        found->second.call<void>("setAttribute", std::string("aria-description"),
                                 accessible->text(QAccessible::Description).toStdString());
}

} // namespace

void descriptionsFollowForReaders()
{
    qtUpdateHandler = QAccessible::installUpdateHandler(&updateAccessibility);
}
