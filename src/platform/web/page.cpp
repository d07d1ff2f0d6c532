// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/web/page.h"

#include "platform/desktop/window.h"

#include <QAccessible>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtDebug>
#include <qpa/qplatformwindow.h>
#include <qpa/qwindowsysteminterface.h>

#include <emscripten/bind.h>

#include <cmath>
#include <functional>
#include <vector>

using emscripten::val;

void addEmbeddedFonts()
{
    if (QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/LiberationSans-Regular.ttf")) < 0)
        qWarning("semafor: the embedded Liberation Sans cannot be read; captions may be clipped");
}

void tellPageWhenLastWindowCloses()
{
    QObject::connect(qGuiApp, &QGuiApplication::lastWindowClosed, [] {
        val::global("window").call<bool>("dispatchEvent",
                                         val::global("Event").new_(std::string("semafor-closed")));
    });
}

namespace {

// Every element of Qt's screens on the page that `selector` names.
std::vector<val> screenElements(const std::string &selector)
{
    std::vector<val> found;
    const val containers = val::module_property("qtContainerElements");
    for (int i = 0; i < containers["length"].as<int>(); ++i) {
        const val hosts = containers[i].call<val>("querySelectorAll", std::string(":scope, *"));
        for (int j = 0; j < hosts["length"].as<int>(); ++j) {
            const val root = hosts[j]["shadowRoot"];
            if (root.isNull() || root.isUndefined())
                continue;
            const val elements = root.call<val>("querySelectorAll", selector);
            for (int k = 0; k < elements["length"].as<int>(); ++k)
                found.push_back(elements[k]);
        }
    }
    return found;
}

std::function<void()> ratioChanged;

// At a fractional device pixel ratio, a window at an odd place lies between device pixels, and
// the browser draws its canvas resampled, blurred: 1.5 puts a canvas at 387 CSS pixels at
// device pixel 580.5. The window is moved by a CSS pixel onto whole ones, to the left or up
// where the move would take it off the screen.
void alignToDevicePixels(QWidget *window)
{
    const double ratio = val::global("window")["devicePixelRatio"].as<double>();
    const auto between = [ratio](double place) {
        const double pixels = place * ratio;
        return std::abs(pixels - std::round(pixels)) > 0.01;
    };
    for (const val &canvas : screenElements("canvas.qt-window-content")) {
        const val box = canvas.call<val>("getBoundingClientRect");
        if (box["width"].as<double>() != window->width()
            || box["height"].as<double>() != window->height())
            continue;
        const QPoint step(between(box["left"].as<double>()), between(box["top"].as<double>()));
        if (step.isNull())
            return;
        const QRect area = window->screen()->availableGeometry();
        const QRect frame = window->frameGeometry();
        const QPoint right = frame.bottomRight() + step;
        window->move(window->pos()
                     + QPoint(right.x() > area.right() ? -step.x() : step.x(),
                              right.y() > area.bottom() ? -step.y() : step.y()));
        return;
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

void adoptScreenStyles()
{
    for (const val &style : screenElements("style")) {
        val sheet = val::global("CSSStyleSheet").new_();
        sheet.call<void>("replaceSync", style["textContent"]);
        val root = style.call<val>("getRootNode");
        root.set("adoptedStyleSheets",
                 root["adoptedStyleSheets"].call<val>("concat", val::array(std::vector{sheet})));
    }
}

void focusFollowsForReaders()
{
    QObject::connect(qGuiApp, &QGuiApplication::focusObjectChanged, qGuiApp, [](QObject *object) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(object);
        if (!accessible)
            return;
        const std::string name = accessible->text(QAccessible::Name).toStdString();
        // After Qt's platform has given the browser's focus to its text field.
        QMetaObject::invokeMethod(
                qGuiApp,
                [name] {
                    for (val element : screenElements(".qt-window-a11y-container button"))
                        if (element["textContent"].as<std::string>() == name) {
                            val options = val::object();
                            options.set("preventScroll", true);
                            element.call<void>("focus", options);
                        }
                },
                Qt::QueuedConnection);
    });
}

EMSCRIPTEN_BINDINGS(semafor_page)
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

TLiveRegion::TLiveRegion()
    : m_region(val::global("document").call<val>("createElement", std::string("div")))
{
    m_region.call<void>("setAttribute", std::string("role"), std::string("status"));
    m_region.call<void>("setAttribute", std::string("aria-live"), std::string("polite"));
    m_region.call<void>("setAttribute", std::string("id"), std::string("semafor-status"));
    // Out of sight, yet in the accessibility tree, as display: none would not be.
    m_region["style"].set("cssText",
                          std::string("position: absolute; width: 1px; height: 1px; "
                                      "overflow: hidden; clip-path: inset(50%); "
                                      "white-space: nowrap"));
    // Beside Qt's screen, in the page's landmark, and in its language: the region tells what
    // the window shows.
    const val screen = val::module_property("qtContainerElements")[0];
    m_region.set("lang", screen.call<val>("closest", std::string("[lang]"))["lang"]);
    screen.call<void>("after", m_region);
}

TLiveRegion::~TLiveRegion()
{
    m_region.call<void>("remove");
}

void TLiveRegion::tell(const QString &text)
{
    // A new paragraph each time, so that the same words said again are an addition that the
    // screen reader speaks, as a text that only stays the same would not be.
    val paragraph = val::global("document").call<val>("createElement", std::string("p"));
    paragraph.set("textContent", text.toStdString());
    m_region.call<void>("replaceChildren", paragraph);
}
