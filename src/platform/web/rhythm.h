// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#ifndef PLATFORM_WEB_RHYTHM_H
#define PLATFORM_WEB_RHYTHM_H

class QTimer;

// A hidden tab's timers are slowed by the browser to a tick a second or less, and Chromium may
// hold them back for minutes; on the tab's return the held-back tick comes at once, and the
// phase the page shows first lasts a moment. A running timer starts its period afresh when the
// page is shown again: the phase seen first lasts a whole period, and the rhythm is kept from
// then.
void keepRhythmWhenShown(QTimer &timer);

#endif // PLATFORM_WEB_RHYTHM_H
