// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#ifndef PLATFORM_BACKEND_H
#define PLATFORM_BACKEND_H

#include <QString>

#include <functional>
#include <memory>

class QTimer;
class QWidget;

// What the layer leaves to the platform family the program is built for. The layer declares
// these and never defines them: platform/desktop defines them for desktops, platform/web for a
// page in a web browser, and a program links exactly one of the two, the one its build targets.
namespace backend {

// Shows the user an error that escaped an event handler, and calls `dismissed` once it is
// answered. Where the platform can wait for the answer, this returns only then.
void showError(const QString &message, const std::function<void()> &dismissed);

// Tells a screen reader about a control, wherever the focus is, as the platform's readers listen.
class Teller
{
public:
    virtual ~Teller() = default;
    virtual void tell(const QString &text) = 0;
};

// Made with the control, before anything is told: screen readers heed only what was already
// there when they looked.
std::unique_ptr<Teller> makeTeller(QWidget *subject);

// Starts a timer; false where the platform refused it without the QTimer showing it.
bool startTimer(QTimer &timer);

// For the entry point: what the platform needs once the application object exists, before any
// window is made; and how it shows the program's main window.
void prepareApplication();
void showMainWindow(QWidget *window);

} // namespace backend

#endif // PLATFORM_BACKEND_H
