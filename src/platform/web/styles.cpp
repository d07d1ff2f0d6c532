// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/web/styles.h"

#include "platform/web/screens.h"

#include <emscripten/val.h>

using emscripten::val;

// Copies the text of each style element in Qt's shadow roots into a constructed sheet, adopted by
// the same root.
void adoptScreenStyles()
{
    for (const val &style : screenElements("style")) {
        val sheet = val::global("CSSStyleSheet").new_();
        sheet.call<void>("replaceSync", style["textContent"]);
        val root = style.call<val>("getRootNode");
        // concat makes a new array, keeping the sheets already adopted.
        root.set("adoptedStyleSheets",
                 root["adoptedStyleSheets"].call<val>("concat", val::array(std::vector{sheet})));
    }
}
