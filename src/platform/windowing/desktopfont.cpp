// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/windowing/desktopfont.h"

#include <QWidget>

#ifdef Q_OS_WIN
#include <QFont>
#endif

void useDesktopFont([[maybe_unused]] QWidget *window)
{
#ifdef Q_OS_WIN
    // A form may carry a font chosen for desktops whose default is too wide; Windows' own
    // fits its captions, and is what its users read everywhere else.
    window->setFont(QFont());
#endif
}
