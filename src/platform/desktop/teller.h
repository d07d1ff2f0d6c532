// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#ifndef PLATFORM_DESKTOP_TELLER_H
#define PLATFORM_DESKTOP_TELLER_H

#include <QWidget>

// A desktop's screen reader is told through Qt's accessibility: an announcement from Qt 6.8 on.
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
// Qt has no announcement before 6.8. A notification that shows up with the text, as desktop
// notifications do, is what screen readers speak wherever the focus is; on the screen it is
// never shown.
class Notification : public QWidget
{
    Q_OBJECT

public:
    explicit Notification(QWidget *parent);
};
#endif

#endif // PLATFORM_DESKTOP_TELLER_H
