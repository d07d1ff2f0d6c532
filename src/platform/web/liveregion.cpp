// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/web/liveregion.h"

#include <string>

using emscripten::val;

LiveRegion::LiveRegion()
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
    // Beside Qt's screen, in the page's landmark, and in its language: the region tells what
    // the window shows.
    const val screen = val::module_property("qtContainerElements")[0];
    m_region.set("lang", screen.call<val>("closest", std::string("[lang]"))["lang"]);
    screen.call<void>("after", m_region);
}

LiveRegion::~LiveRegion()
{
    m_region.call<void>("remove");
}

void LiveRegion::tell(const QString &text)
{
    // A new paragraph each time, so that the same words said again are an addition that the
    // screen reader speaks, as a text that only stays the same would not be.
    val paragraph = val::global("document").call<val>("createElement", std::string("p"));
    paragraph.set("textContent", text.toStdString());
    m_region.call<void>("replaceChildren", paragraph);
}
