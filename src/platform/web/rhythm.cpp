// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/web/rhythm.h"

#include <QPointer>
#include <QTimer>

#include <emscripten/bind.h>

#include <algorithm>
#include <string>
#include <vector>

using emscripten::val;

namespace {

// Timers register here once each, and a single document listener, reached through the embind name,
// restarts the running ones when the page becomes visible.
std::vector<QPointer<QTimer>> rhythmTimers;

void pageVisibilityChanged(val)
{
    if (val::global("document")["visibilityState"].as<std::string>() != "visible")
        return;
    // Deleted timers have left null pointers, which the loop below would dereference.
    std::erase_if(rhythmTimers, [](const QPointer<QTimer> &timer) { return !timer; });
    // start() on a running timer begins its interval again: 2900 ms into 3000, it waits another
    // 3000. A stopped timer stays stopped.
    for (const QPointer<QTimer> &timer : rhythmTimers)
        if (timer->isActive())
            timer->start();
}

} // namespace

EMSCRIPTEN_BINDINGS(semafor_rhythm)
{
    emscripten::function("semaforPageVisibilityChanged", &pageVisibilityChanged);
}

void keepRhythmWhenShown(QTimer &timer)
{
    // The list may have emptied since; the DOM ignores the same listener added twice.
    if (rhythmTimers.empty())
        val::global("document")
                .call<void>("addEventListener", std::string("visibilitychange"),
                            val::module_property("semaforPageVisibilityChanged"));
    if (std::find(rhythmTimers.begin(), rhythmTimers.end(), &timer) == rhythmTimers.end())
        rhythmTimers.emplace_back(&timer);
}
