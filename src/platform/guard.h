// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#ifndef PLATFORM_GUARD_H
#define PLATFORM_GUARD_H

#include <QObject>
#include <QString>

#include <exception>

// Shows an error that escaped an event handler to the user, who may then carry on. One at a
// time: an error that comes while another is being shown is not shown too.
void showHandlerError(const QString &message);

// Runs an event handler so that nothing it throws can cross Qt's event loop: the error is
// shown to the user instead and the program carries on.
template<typename Handler>
void callGuarded(Handler &&handler) noexcept
{
    try {
        handler();
    } catch (const std::exception &error) {
        showHandlerError(QString::fromUtf8(error.what()));
    } catch (...) {
        showHandlerError(QStringLiteral("Unknown error"));
    }
}

// A slot for connect() that calls receiver's handler with the sending object, guarded.
template<typename Receiver>
auto guarded(Receiver *receiver, void (Receiver::*handler)(QObject *), QObject *sender)
{
    return [receiver, handler, sender] { callGuarded([&] { (receiver->*handler)(sender); }); };
}

#endif // PLATFORM_GUARD_H
