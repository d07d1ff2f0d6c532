// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/web/pageplacement.h"

#include "platform/web/screens.h"
#include "platform/windowing/placement.h"

#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformwindow.h>
#include <qpa/qwindowsysteminterface.h>

#include <emscripten/bind.h>

#include <cmath>
#include <functional>
#include <string>

using emscripten::val;

namespace {

std::function<void()> ratioChanged;

// At a fractional device pixel ratio, a client area at a whole CSS pixel may lie between device
// pixels, and the browser then draws its canvas resampled, blurred: 1.5 puts a canvas at 387
// CSS pixels at device pixel 580.5, and at 1.25 only every fourth CSS pixel is a whole device
// pixel. The page's screen area is moved by the few CSS pixels it takes for the window's client
// area to lie on whole device pixels, wherever the page puts the area and whatever the ratio;
// the window keeps its place on the area. (A fraction of a CSS pixel would not do: browsers lay
// pages out in sixty-fourths of one.) It is worked out from the screen's element, which is laid
// out before the window's canvas is.
void alignToDevicePixels(QWidget *window)
{
    const val page = val::global("window");
    const double ratio = page["devicePixelRatio"].as<double>();
    val area = val::module_property("qtContainerElements")[0]["style"];
    for (const val &screen : screenElements(".qt-screen")) {
        area.call<void>("setProperty", std::string("left"), std::string("0px"));
        area.call<void>("setProperty", std::string("top"), std::string("0px"));
        const val box = screen.call<val>("getBoundingClientRect");
        const QPoint client = window->geometry().topLeft() - window->screen()->geometry().topLeft();
        // The fewest CSS pixels from a place in CSS pixels to one on a whole device pixel.
        const auto toWhole = [ratio](double place) {
            for (int step = 0; step < 16; ++step) {
                const double pixels = (place + step) * ratio;
                if (std::abs(pixels - std::round(pixels)) < 0.01)
                    return step;
            }
            return 0;
        };
        const int left =
                toWhole(box["left"].as<double>() + page["scrollX"].as<double>() + client.x());
        const int top =
                toWhole(box["top"].as<double>() + page["scrollY"].as<double>() + client.y());
        area.call<void>("setProperty", std::string("left"), std::to_string(left) + "px");
        area.call<void>("setProperty", std::string("top"), std::to_string(top) + "px");
        break;
    }
    // The platform gives the canvas the client area's size times the ratio, rounded, in
    // pixels, and the page stretches it over the client area: at 1.25, 678 pixels over 677.5,
    // resampled. Given the size of its own pixels instead, it is drawn one to one, a fraction
    // of a device pixel past the client area at most.
    const auto cssPixels = [ratio](int size) {
        return std::to_string(std::round(size * ratio) / ratio) + "px";
    };
    for (const val &canvas : screenElements("canvas.qt-window-content")) {
        const val box = canvas.call<val>("getBoundingClientRect");
        if (std::abs(box["width"].as<double>() - window->width()) > 1
            || std::abs(box["height"].as<double>() - window->height()) > 1)
            continue;
        canvas["style"].call<void>("setProperty", std::string("width"), cssPixels(window->width()));
        canvas["style"].call<void>("setProperty", std::string("height"),
                                   cssPixels(window->height()));
    }
}

// A media query that holds only at the ratio it was made for: it changes once, when the ratio
// does, and is made again for the new one.
void watchPixelRatio()
{
    const std::string query = "(resolution: "
            + std::to_string(val::global("window")["devicePixelRatio"].as<double>()) + "dppx)";
    val::global("window")
            .call<val>("matchMedia", query)
            .call<void>("addEventListener", std::string("change"),
                        val::module_property("semaforPixelRatioChanged"), [] {
                            val options = val::object();
                            options.set("once", true);
                            return options;
                        }());
}

void pixelRatioChanged(val)
{
    if (ratioChanged)
        ratioChanged();
    watchPixelRatio();
}

} // namespace

EMSCRIPTEN_BINDINGS(semafor_pixel_ratio)
{
    emscripten::function("semaforPixelRatioChanged", &pixelRatioChanged);
}

void followPage(QWidget *window, QPoint place)
{
    const auto fit = [window, place] {
        window->move(window->screen()->geometry().topLeft() + place);
        keepOnScreen(window);
        alignToDevicePixels(window);
    };
    fit();
    QObject::connect(window->screen(), &QScreen::geometryChanged, window, fit);
    // A window moved on the area, by its title bar, is aligned again where it comes to lie.
    const auto align = [window] { alignToDevicePixels(window); };
    QObject::connect(window->windowHandle(), &QWindow::xChanged, window, align);
    QObject::connect(window->windowHandle(), &QWindow::yChanged, window, align);
    ratioChanged = [window = QPointer<QWidget>(window)] {
        if (!window)
            return;
        QWindow *handle = window->windowHandle();
        QWindowSystemInterface::handleWindowDevicePixelRatioChanged<
                QWindowSystemInterface::SynchronousDelivery>(handle);
        // The platform sizes the window's canvas in device pixels only when it is given a
        // geometry.
        handle->handle()->setGeometry(handle->handle()->geometry());
        alignToDevicePixels(window);
        window->update();
    };
    watchPixelRatio();
}
