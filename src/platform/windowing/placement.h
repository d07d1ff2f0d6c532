// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#ifndef PLATFORM_WINDOWING_PLACEMENT_H
#define PLATFORM_WINDOWING_PLACEMENT_H

class QWidget;

// Keeps a top-level window that is not yet shown on the screen it is to open on: at its place
// where its frame fits in the screen's available area; moved just enough where it does not;
// and where it is larger than the area, with its top-left corner in it, so that its title bar
// and the controls near it can still be reached. The frame counts as far as the platform
// knows it before the window is shown.
void keepOnScreen(QWidget *window);

#endif // PLATFORM_WINDOWING_PLACEMENT_H
