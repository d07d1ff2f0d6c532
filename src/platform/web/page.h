// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#ifndef PLATFORM_WEB_PAGE_H
#define PLATFORM_WEB_PAGE_H

#include "platform/backend.h"

#include <QPoint>
#include <QString>

#include <emscripten/val.h>

class QTimer;
class QWidget;

// How the program meets the web page it runs in.

// The browser build finds no fonts on the machine; it carries the one its captions are laid
// out for, and the application offers it before any window is made.
void addEmbeddedFonts();

// Qt gives each screen on the page its stylesheet as an inline <style>, which a strict
// Content-Security-Policy refuses. The same sheet goes to the screen as a constructed
// stylesheet, which policies allow, before any window is laid out with it: a window laid out
// without it is taken for as wide as the page, and is moved off its place to fit.
void adoptScreenStyles();

// A screen reader speaks what has the browser's focus. Qt keeps its own focus in the window's
// canvas, and gives the browser's to a text field it types into, of which a reader can say
// nothing. The browser's focus follows Qt's to the widget's element in Qt's accessibility tree
// instead, which keys reach Qt through as well: a reader names each button it moves to. And
// where the browser moves its focus into the window, by Tab from the page or by a reader, Qt's
// follows it.
void focusFollowsForReaders();

// A reader finds a control's description, on the page as on a desktop, as the program last
// set it: as the picture changes, so does what it says of it.
void descriptionsFollowForReaders();

// Tells the page when the program's last window has closed, with an event "semafor-closed" on
// the page's window: the program has nothing more to show, and the page says so.
void tellPageWhenLastWindowCloses();

// Puts the window at `place` on the page's screen area, or as near as it fits (keepOnScreen),
// now and whenever the area changes size, and draws it again at the browser's device pixel ratio
// whenever that changes, as it does when the user zooms the page: the browser only enlarges a
// picture drawn at the old ratio.
void followPage(QWidget *window, QPoint place);

// A hidden tab's timers are slowed by the browser to a tick a second or less, and Chromium may
// hold them back for minutes; on the tab's return the held-back tick comes at once, and the
// phase the page shows first lasts a moment. A running timer starts its period afresh when the
// page is shown again: the phase seen first lasts a whole period, and the rhythm is kept from
// then.
void keepRhythmWhenShown(QTimer &timer);

// A live region on the page: what is put into it, a screen reader says wherever the focus is.
// Made hidden and empty before anything is said, as screen readers watch only regions that
// were already there.
class LiveRegion : public backend::Teller
{
public:
    LiveRegion();
    ~LiveRegion();

    LiveRegion(const LiveRegion &) = delete;
    LiveRegion &operator=(const LiveRegion &) = delete;

    void tell(const QString &text) override;

private:
    emscripten::val m_region;
};

#endif // PLATFORM_WEB_PAGE_H
