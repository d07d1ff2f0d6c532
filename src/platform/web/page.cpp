// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/web/page.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QtDebug>

using emscripten::val;

void addEmbeddedFonts()
{
    if (QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/LiberationSans-Regular.ttf")) < 0)
        qWarning("semafor: the embedded Liberation Sans cannot be read; captions may be clipped");
}

void tellPageWhenLastWindowCloses()
{
    QObject::connect(qGuiApp, &QGuiApplication::lastWindowClosed, [] {
        val::global("window").call<bool>("dispatchEvent",
                                         val::global("Event").new_(std::string("semafor-closed")));
    });
}

TLiveRegion::TLiveRegion()
    : m_region(val::global("document").call<val>("createElement", std::string("div")))
{
    m_region.call<void>("setAttribute", std::string("role"), std::string("status"));
    m_region.call<void>("setAttribute", std::string("aria-live"), std::string("polite"));
    m_region.call<void>("setAttribute", std::string("id"), std::string("semafor-status"));
    // Out of sight, yet in the accessibility tree, as display: none would not be.
    m_region["style"].set("cssText",
                          std::string("position: absolute; width: 1px; height: 1px; "
                                      "overflow: hidden; clip-path: inset(50%); "
                                      "white-space: nowrap"));
    val::global("document")["body"].call<void>("append", m_region);
}

TLiveRegion::~TLiveRegion()
{
    m_region.call<void>("remove");
}

void TLiveRegion::say(const QString &text)
{
    // A new paragraph each time, so that the same words said again are an addition that the
    // screen reader speaks, as a text that only stays the same would not be.
    val paragraph = val::global("document").call<val>("createElement", std::string("p"));
    paragraph.set("textContent", text.toStdString());
    m_region.call<void>("replaceChildren", paragraph);
}
