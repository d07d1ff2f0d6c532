// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/web/closing.h"

#include <QGuiApplication>

#include <emscripten/val.h>

#include <string>

using emscripten::val;

// Connects a handler to the application object, which must already exist; a second call would add
// another handler and send the page the event twice.
void tellPageWhenLastWindowCloses()
{
    QObject::connect(qGuiApp, &QGuiApplication::lastWindowClosed, [] {
        val::global("window").call<bool>("dispatchEvent",
                                         val::global("Event").new_(std::string("semafor-closed")));
    });
}
