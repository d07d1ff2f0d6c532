// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#ifndef PLATFORM_WEB_STYLES_H
#define PLATFORM_WEB_STYLES_H

// Qt gives each screen on the page its stylesheet as an inline <style>, which a strict
// Content-Security-Policy refuses. The same sheet goes to the screen as a constructed
// stylesheet, which policies allow, before any window is laid out with it: a window laid out
// without it is taken for as wide as the page, and is moved off its place to fit.
void adoptScreenStyles();

#endif // PLATFORM_WEB_STYLES_H
