// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#ifndef PLATFORM_WEB_PAGEPLACEMENT_H
#define PLATFORM_WEB_PAGEPLACEMENT_H

#include <QPoint>

class QWidget;

// Puts the window at `place` on the page's screen area, or as near as it fits (keepOnScreen),
// now and whenever the area changes size, and draws it again at the browser's device pixel ratio
// whenever that changes, as it does when the user zooms the page: the browser only enlarges a
// picture drawn at the old ratio.
void followPage(QWidget *window, QPoint place);

#endif // PLATFORM_WEB_PAGEPLACEMENT_H
