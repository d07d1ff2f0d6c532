// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/web/screens.h"

using emscripten::val;

// Looks through each Qt container and its descendants for shadow roots and gathers the matches
// inside them, as a query from outside does not enter a shadow tree.
std::vector<val> screenElements(const std::string &selector)
{
    std::vector<val> found;
    const val containers = val::module_property("qtContainerElements");
    for (int i = 0; i < containers["length"].as<int>(); ++i) {
        // "*" gives only descendants; ":scope" adds the container, which may itself carry the
        // shadow root.
        const val hosts = containers[i].call<val>("querySelectorAll", std::string(":scope, *"));
        for (int j = 0; j < hosts["length"].as<int>(); ++j) {
            const val root = hosts[j]["shadowRoot"];
            if (root.isNull() || root.isUndefined())
                continue;
            const val elements = root.call<val>("querySelectorAll", selector);
            for (int k = 0; k < elements["length"].as<int>(); ++k)
                found.push_back(elements[k]);
        }
    }
    return found;
}
