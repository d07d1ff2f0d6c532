// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/backend.h"

#include "platform/web/closing.h"
#include "platform/web/descriptions.h"
#include "platform/web/focus.h"
#include "platform/web/fonts.h"
#include "platform/web/liveregion.h"
#include "platform/web/pageplacement.h"
#include "platform/web/rhythm.h"
#include "platform/web/styles.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

void backend::showError(const QString &message, const std::function<void()> &dismissed)
{
    // A browser cannot wait inside a handler for the box to be answered (it has no nested event
    // loop): the box opens modal to the window, and the handler returns at once.
    auto *box = new QMessageBox(QMessageBox::Critical, QApplication::applicationDisplayName(),
                                message, QMessageBox::Ok, QApplication::activeWindow());
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QDialog::finished, dismissed);
    box->open();
}

std::unique_ptr<backend::Teller> backend::makeTeller(QWidget *)
{
    // Qt's accessibility in the browser tells no announcement; a live region of the page does.
    return std::make_unique<LiveRegion>();
}

bool backend::startTimer(QTimer &timer)
{
    timer.start();
    keepRhythmWhenShown(timer);
    return true;
}

void backend::prepareApplication()
{
    addEmbeddedFonts();
    adoptScreenStyles();
    focusFollowsForReaders();
    descriptionsFollowForReaders();
    tellPageWhenLastWindowCloses();
}

void backend::showMainWindow(QWidget *window)
{
    // The browser lays a window's frame out only once the window is shown, and draws nothing
    // before the program gives control back: placed right after it is shown, the window is
    // first seen at its place. The page's screen area is the desktop, and places on it are
    // counted from its top-left corner, which the page's own content may push down. show()
    // would fill the area with the window, as the browser's platform shows every window that
    // is not a dialog; a window of a desktop keeps its place and frame.
    const QPoint place = window->geometry().topLeft();
    QWidget *focus = window->focusWidget();
    window->setVisible(true);
    // The browser's platform passes the focus on to the next widget as it shows the window, as
    // if the window had been tabbed into; the widget that had it gets it back, as on a desktop.
    if (focus)
        focus->setFocus(Qt::ActiveWindowFocusReason);
    followPage(window, place);
}
