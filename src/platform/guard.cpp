// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/guard.h"

#include "platform/backend.h"

void showHandlerError(const QString &message)
{
    // A handler that fails on every tick would otherwise stack one more modal box on the
    // screen each time; while one is open, the same kind of news waits for no answer.
    static bool showing = false;
    if (showing)
        return;
    showing = true;
    backend::showError(message, [] { showing = false; });
}
