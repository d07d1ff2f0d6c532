// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#ifndef PLATFORM_WEB_SCREENS_H
#define PLATFORM_WEB_SCREENS_H

#include <emscripten/val.h>

#include <string>
#include <vector>

// Every element of Qt's screens on the page that `selector` names, inside their shadow roots.
std::vector<emscripten::val> screenElements(const std::string &selector);

#endif // PLATFORM_WEB_SCREENS_H
