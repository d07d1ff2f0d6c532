// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#ifndef PLATFORM_WEB_PAGE_H
#define PLATFORM_WEB_PAGE_H

#include <QString>

#include <emscripten/val.h>

// How the program meets the web page it runs in, when it is built for WebAssembly.

// The browser build finds no fonts on the machine; it carries the one its captions are laid
// out for, and the application offers it before any window is made.
void addEmbeddedFonts();

// Tells the page when the program's last window has closed, with an event "semafor-closed" on
// the page's window: the program has nothing more to show, and the page says so.
void tellPageWhenLastWindowCloses();

// A live region on the page: what is put into it, a screen reader says wherever the focus is.
// Made hidden and empty before anything is said, as screen readers watch only regions that
// were already there.
class TLiveRegion
{
public:
    TLiveRegion();
    ~TLiveRegion();

    TLiveRegion(const TLiveRegion &) = delete;
    TLiveRegion &operator=(const TLiveRegion &) = delete;

    void say(const QString &text);

private:
    emscripten::val m_region;
};

#endif // PLATFORM_WEB_PAGE_H
