// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#ifndef PLATFORM_WEB_FONTS_H
#define PLATFORM_WEB_FONTS_H

// The browser build finds no fonts on the machine; it carries the one its captions are laid
// out for, and the application offers it before any window is made.
void addEmbeddedFonts();

#endif // PLATFORM_WEB_FONTS_H
