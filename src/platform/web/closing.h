// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#ifndef PLATFORM_WEB_CLOSING_H
#define PLATFORM_WEB_CLOSING_H

// Tells the page when the program's last window has closed, with an event "semafor-closed" on
// the page's window: the program has nothing more to show, and the page says so.
void tellPageWhenLastWindowCloses();

#endif // PLATFORM_WEB_CLOSING_H
