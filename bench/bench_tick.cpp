// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

// Runs the real signal and prints how well its ticks keep their rhythm and what one tick
// costs. A measurement, not a test: it never fails on a figure.
//
//     bench_tick [ticks]      (100 by default)

#include "expectedsignal.h"
#include "paintrecorder.h"
#include "semafor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <vector>

namespace {

// Two measurements share one form: tickTimes lets the real timer run and records when its ticks
// end, then tickCosts calls the same handler directly in a loop, with no waiting between ticks.
// Between them main turns the times into periods and deviations, and percentile condenses the
// deviations and costs for the printed table. The form must be exposed before either runs, since
// the figures include real repaints.
constexpr double intervalMs = signaldata::periodMs;

// Takes the values by copy, so sorting leaves the caller's order alone.
double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    // Nearest rank, counted from zero: for 100 values and 0.5, ceil(50) - 1 = 49, the 50th
    // smallest.
    const auto index = size_t(std::ceil(fraction * double(values.size()))) - 1;
    return values[std::min(index, values.size() - 1)];
}

// Milliseconds from the start click to the end of each tick's handler.
std::vector<double> tickTimes(TForm1 &form, int count)
{
    std::vector<double> times;
    QElapsedTimer clock;
    // Qt calls slots in the order they were connected, so this one runs after those the form
    // already has on the timer.
    QObject::connect(form.Timer1, &TTimer::timeout, &form, [&] {
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
        // Stopping from inside the slot ends the run at exactly count entries.
        if (int(times.size()) == count)
            form.Button2->click();
    });
    // Started just before the click, so the first entry includes one whole interval.
    clock.start();
    form.Button1->click();
    while (int(times.size()) < count)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return times;
}

// Microseconds of one tick: the handler, and the repaint it asks for, up to the flush.
std::vector<double> tickCosts(TForm1 &form, int count)
{
    std::vector<double> costs;
    QElapsedTimer clock;
    for (int i = 0; i < count; ++i) {
        clock.start();
        form.Timer1Timer(form.Timer1);
        // Delivers the posted update requests now, for all objects, so that the repaint falls
        // inside the measured time instead of waiting for the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        costs.push_back(double(clock.nsecsElapsed()) / 1e3);
    }
    return costs;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // At least two ticks, because one tick gives no period: the mean would divide by zero and the
    // minimum would have no element. Text that is not a number reads as 0 and so becomes 2.
    const int count = argc > 1 ? std::max(2, std::atoi(argv[1])) : 100;
    TForm1 form;
    form.show();
    while (!form.windowHandle() || !form.windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Handles what is still queued from showing the window before the recorder starts listening.
    QApplication::processEvents();

    PaintRecorder recorder;
    form.Image1->installEventFilter(&recorder);
    const std::vector<double> times = tickTimes(form, count);
    // The last tick's repaint may still be pending; it has to reach the recorder before the filter
    // goes.
    QApplication::processEvents();
    form.Image1->removeEventFilter(&recorder);
    QRegion lampBoxes;
    for (const Lamp &lamp : lamps)
        lampBoxes += lamp.box;
    std::vector<double> periods;
    std::vector<double> deviations;
    for (size_t k = 0; k < times.size(); ++k) {
        // Measured against the ideal grid from the start click, so lateness adds up: ticks that
        // each take 0.1 ms too long leave the 100th 10 ms off, though every period looks good.
        deviations.push_back(std::abs(times[k] - double(k + 1) * intervalMs));
        if (k > 0)
            periods.push_back(times[k] - times[k - 1]);
    }
    const auto lateTicks = std::count_if(deviations.begin(), deviations.end(),
                                         [](double deviation) { return deviation > 2.0; });
    // The sum of the periods telescopes to last minus first, over one period fewer than there are
    // ticks.
    const double meanPeriod = (times.back() - times.front()) / double(times.size() - 1);
    // With the default 100 ticks this gives 1000 costs, so ten of them lie above the p99 figure.
    const std::vector<double> costs = tickCosts(form, 10 * count);

    std::printf("semafor tick benchmark: %d ticks of %.0f ms on %s\n\n", count, intervalMs,
                qPrintable(QApplication::platformName()));
    std::printf("| measure                         | value      |\n");
    std::printf("|---------------------------------|------------|\n");
    std::printf("| mean period                     | %7.3f ms |\n", meanPeriod);
    std::printf("| min period                      | %7.3f ms |\n",
                *std::min_element(periods.begin(), periods.end()));
    std::printf("| max period                      | %7.3f ms |\n",
                *std::max_element(periods.begin(), periods.end()));
    // The integer constant goes to %d here; intervalMs is a double and would not match.
    std::printf("| deviation from k x %d, median  | %7.3f ms |\n", signaldata::periodMs,
                percentile(deviations, 0.5));
    std::printf("| deviation from k x %d, largest | %7.3f ms |\n", signaldata::periodMs,
                *std::max_element(deviations.begin(), deviations.end()));
    std::printf("| ticks more than 2 ms off        | %7lld    |\n",
                static_cast<long long>(lateTicks));
    std::printf("| repainted per tick              | %7.0f px |\n",
                double(recorder.pixels) / double(count));
    std::printf("| repainted only the lamp boxes   | %10s |\n",
                recorder.painted == lampBoxes ? "yes" : "no");
    std::printf("| tick and repaint, median        | %7.1f us |\n", percentile(costs, 0.5));
    std::printf("| tick and repaint, p99           | %7.1f us |\n", percentile(costs, 0.99));
    return 0;
}
