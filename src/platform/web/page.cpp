// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/web/page.h"

#include "platform/windowing/placement.h"

#include <QAccessible>
#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtDebug>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <qpa/qplatformwindow.h>
#include <qpa/qwindowsysteminterface.h>

#include <emscripten/bind.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

using emscripten::val;

void addEmbeddedFonts()
{
    const int font =
            QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/SemaforSans-Regular.ttf"));
    if (font < 0) {
        qWarning("semafor: the embedded Liberation Sans cannot be read; captions may be clipped");
        return;
    }
    // The window asks for Liberation Sans; the page carries the characters it shows of it,
    // under the name of their own that the font's licence asks of a part of it.
    for (const QString &family : QFontDatabase::applicationFontFamilies(font))
        QFont::insertSubstitution(QStringLiteral("Liberation Sans"), family);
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

namespace {

// Set while the browser's focus is moved to follow Qt's, which Qt's must not follow back.
bool followingQt = false;

// The browser's focus moved into the window from the page (by Tab from outside, or by a
// reader): Qt's follows it to the widget of the button it reached.
void browserFocusEntered(val event)
{
    if (followingQt)
        return;
    const val element = event.call<val>("composedPath")[0];
    if (element["localName"].as<std::string>() != "button")
        return;
    const QString name = QString::fromStdString(element["textContent"].as<std::string>());
    for (QWidget *widget : QApplication::allWidgets()) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        if (widget->isVisible() && (widget->focusPolicy() & Qt::TabFocus) && accessible
            && accessible->text(QAccessible::Name) == name) {
            // The window was left with the browser's focus, and Qt may have taken it for
            // inactive since.
            widget->activateWindow();
            widget->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

} // namespace

void focusFollowsForReaders()
{
    val::module_property("qtContainerElements")[0].call<void>(
            "addEventListener", std::string("focusin"),
            val::module_property("semaforBrowserFocusEntered"));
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
                            followingQt = true;
                            element.call<void>("focus", options);
                            followingQt = false;
                        }
                },
                Qt::QueuedConnection);
    });
}

namespace {

QAccessible::UpdateHandler qtUpdateHandler = nullptr;

// Qt's accessibility in the browser makes an element for each control, with its description as
// it was then, and leaves it so: what the program says of a picture as it changes would never
// reach a reader. After Qt has had the change, the element's description is made the
// control's.
void updateAccessibility(QAccessibleEvent *event)
{
    if (qtUpdateHandler)
        qtUpdateHandler(event);
    else if (QPlatformAccessibility *platform =
                     QGuiApplicationPrivate::platformIntegration()->accessibility())
        platform->notifyAccessibilityUpdate(event);
    QAccessibleInterface *accessible = event->accessibleInterface();
    if (event->type() != QAccessible::DescriptionChanged || !accessible)
        return;
    // The element found once for each name, while it stays on the page: the picture's
    // description changes several times a second, and every search leaves the browser a list
    // and strings to collect, which WebKit's collector lets pile up for minutes.
    static std::map<std::string, val> described;
    const std::string name = accessible->text(QAccessible::Name).toStdString();
    auto found = described.find(name);
    if (found == described.end() || !found->second["isConnected"].as<bool>()) {
        if (found != described.end())
            described.erase(found);
        found = described.end();
        for (val element : screenElements(".qt-window-a11y-container [aria-description]"))
            if (element["textContent"].as<std::string>() == name)
                found = described.insert_or_assign(name, element).first;
    }
    if (found != described.end())
        found->second.call<void>("setAttribute", std::string("aria-description"),
                                 accessible->text(QAccessible::Description).toStdString());
}

} // namespace

namespace {

// Qt's accessibility in the browser looks for a window of the application itself, which an
// application never has, and warns at every load that it finds none: a warning about nothing,
// and the one line in the console of a normal load. It alone is kept out.
QtMessageHandler handlerBeforeQuiet = nullptr;

void quietAccessibilityMessage(QtMsgType type, const QMessageLogContext &context,
                               const QString &message)
{
    if (qstrcmp(context.category, "qt.qpa.accessibility") == 0
        && message.startsWith(QLatin1StringView("Unable to find window for QAccessibleInterface"))
        && message.contains(QLatin1StringView("role=Application")))
        return;
    if (handlerBeforeQuiet)
        handlerBeforeQuiet(type, context, message);
    else
        qt_message_output(type, context, message);
}

// Qt warns as the application object is made, before the program could ask for this: it is in
// place as the module starts.
[[maybe_unused]] const bool quietened =
        (handlerBeforeQuiet = qInstallMessageHandler(quietAccessibilityMessage), true);

} // namespace

void descriptionsFollowForReaders()
{
    qtUpdateHandler = QAccessible::installUpdateHandler(&updateAccessibility);
}

namespace {

std::vector<QPointer<QTimer>> rhythmTimers;

void pageVisibilityChanged(val)
{
    if (val::global("document")["visibilityState"].as<std::string>() != "visible")
        return;
    std::erase_if(rhythmTimers, [](const QPointer<QTimer> &timer) { return !timer; });
    for (const QPointer<QTimer> &timer : rhythmTimers)
        if (timer->isActive())
            timer->start();
}

} // namespace

void keepRhythmWhenShown(QTimer &timer)
{
    if (rhythmTimers.empty())
        val::global("document")
                .call<void>("addEventListener", std::string("visibilitychange"),
                            val::module_property("semaforPageVisibilityChanged"));
    if (std::find(rhythmTimers.begin(), rhythmTimers.end(), &timer) == rhythmTimers.end())
        rhythmTimers.emplace_back(&timer);
}

EMSCRIPTEN_BINDINGS(semafor_page)
{
    emscripten::function("semaforPageVisibilityChanged", &pageVisibilityChanged);
    emscripten::function("semaforPixelRatioChanged", &pixelRatioChanged);
    emscripten::function("semaforBrowserFocusEntered", &browserFocusEntered);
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

LiveRegion::LiveRegion()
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

LiveRegion::~LiveRegion()
{
    m_region.call<void>("remove");
}

void LiveRegion::tell(const QString &text)
{
    // A new paragraph each time, so that the same words said again are an addition that the
    // screen reader speaks, as a text that only stays the same would not be.
    val paragraph = val::global("document").call<val>("createElement", std::string("p"));
    paragraph.set("textContent", text.toStdString());
    m_region.call<void>("replaceChildren", paragraph);
}
