// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/windowing/startup.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QString>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>

#if QT_CONFIG(xcb) && defined(PLATFORM_HAVE_LIBXCB)
#include <xcb/xcb.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

// Turns Qt's startup messages into one line of explanation. StartupGuard installs
// handleStartupMessage, which notes what Qt reports about plugins and displays in the variables
// below and passes non-fatal messages on to the handler that was there before. On a fatal message
// fatalCause picks the cause from those notes, with localXServerListens asked about a display that
// did not connect, and fail prints it and ends the process. openApplication takes the same exit
// for exhausted memory and a missing screen. The notes are globals because a message handler is a
// plain function with no object to hold them.
QtMessageHandler previousHandler = nullptr;

// What Qt said about the platform before giving up; the fatal message itself only says that
// no platform could be initialised.
QString missingPlugin;
QString unloadablePlugin;
QString unreachableDisplay;
// Kept apart from unreachableDisplay, which stays empty when Qt tried to connect with no display
// named.
bool displayTried = false;

// Returns what lies between the end of before and the next quotation mark: with before as plugin
// ", the text plugin "xcb" gives xcb. Empty where before does not occur.
QString quoted(const QString &text, QLatin1StringView before)
{
    const qsizetype start = text.indexOf(before);
    if (start < 0)
        return {};
    const qsizetype from = start + before.size();
    return text.mid(from, text.indexOf(u'"', from) - from);
}

#if QT_CONFIG(xcb) && defined(PLATFORM_HAVE_LIBXCB)
bool connects(const sockaddr_un &address, socklen_t length)
{
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    // Connecting is the whole test: nothing is sent, and a socket file left behind with no server
    // listening fails here too.
    const bool connected =
            ::connect(socket, reinterpret_cast<const sockaddr *>(&address), length) == 0;
    ::close(socket);
    return connected;
}

// Whether an X server listens on this machine at the display's socket, whatever it then
// answers: a refused connection and a missing server look the same to Qt and libxcb. Only a
// local display can be asked so; for one over TCP or forwarded, there is no telling.
std::optional<bool> localXServerListens(const QString &displayName)
{
    char *host = nullptr;
    int display = 0;
    if (!xcb_parse_display(displayName.toLocal8Bit().constData(), &host, &display, nullptr))
        return std::nullopt;
    const QByteArray hostName(host);
    std::free(host);
    if (!hostName.isEmpty() && hostName != "unix")
        return std::nullopt;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const int length =
            std::snprintf(address.sun_path, sizeof address.sun_path, "/tmp/.X11-unix/X%d", display);
    // The length counts one byte beyond the text: for X0, 17 characters make 18 bytes. In the file
    // system path that byte is the final null; in the abstract name it is the leading one, so one
    // length serves both.
    const auto addressLength = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(length) + 1);
    if (connects(address, addressLength))
        return true;
#ifdef Q_OS_LINUX
    // Servers on Linux also listen on the same name in the abstract namespace.
    std::snprintf(address.sun_path + 1, sizeof address.sun_path - 1, "/tmp/.X11-unix/X%d", display);
    address.sun_path[0] = '\0';
    return connects(address, addressLength);
#else
    return false;
#endif
}
#else
std::optional<bool> localXServerListens(const QString &)
{
    return std::nullopt;
}
#endif

QString displayCause()
{
    if (unreachableDisplay.isEmpty())
        return QStringLiteral("no display is set (set DISPLAY or WAYLAND_DISPLAY, or choose a "
                              "platform with QT_QPA_PLATFORM or -platform)");
    const std::optional<bool> listens = localXServerListens(unreachableDisplay);
    // Tests whether there is an answer at all; what the answer says is read further down.
    if (!listens)
        return QStringLiteral("could not connect to the X display %1 (what Qt and the display "
                              "said is above; check DISPLAY and XAUTHORITY)")
                .arg(unreachableDisplay);
    if (*listens)
        return QStringLiteral("the X display %1 refused the connection (check XAUTHORITY and "
                              "the display's access control)")
                .arg(unreachableDisplay);
    return QStringLiteral("no display is reachable at %1 (check DISPLAY, WAYLAND_DISPLAY or "
                          "QT_QPA_PLATFORM)")
            .arg(unreachableDisplay);
}

// Qt's fatal message lists the plugins it has: "... Available platform plugins are: a, b."
QString availablePlugins(const QString &fatalText)
{
    const QLatin1StringView heading("Available platform plugins are:");
    const qsizetype at = fatalText.indexOf(heading);
    QString list = at < 0 ? QString() : fatalText.mid(at + heading.size()).trimmed();
    if (list.endsWith(u'.'))
        list.chop(1);
    return list;
}

QString fatalCause(const QString &fatalText)
{
    if (!missingPlugin.isEmpty()) {
        const QString available = availablePlugins(fatalText);
        return QStringLiteral("there is no Qt platform plugin named \"%1\"").arg(missingPlugin)
                + (available.isEmpty() ? QString()
                                       : QStringLiteral(" (available: %1)").arg(available));
    }
    // Comes before the unloadable plugin, because Qt also reports the xcb plugin as one it could
    // not load when its display connection fails.
    if (displayTried)
        return displayCause();
    if (!unloadablePlugin.isEmpty())
        return QStringLiteral("the Qt platform plugin \"%1\" is installed but could not be "
                              "loaded (QT_DEBUG_PLUGINS=1 shows why)")
                .arg(unloadablePlugin);
    // With nothing noted, Qt's first line stands as the cause, so that the output stays one line.
    return fatalText.section(u'\n', 0, 0);
}

[[noreturn]] void fail(const QString &cause)
{
    std::fprintf(stderr, "%s: cannot open a window: %s\n",
                 qPrintable(QCoreApplication::applicationName()), qPrintable(cause));
    // _Exit runs no destructors or exit handlers and need not flush streams, so the line is pushed
    // out first.
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

void handleStartupMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg)
        fail(fatalCause(text));
    const QLatin1StringView category(context.category ? context.category : "");
    if (category == "qt.qpa.plugin") {
        if (text.startsWith(QLatin1StringView("Could not find the Qt platform plugin")))
            missingPlugin = quoted(text, QLatin1StringView("plugin \""));
        else if (text.startsWith(QLatin1StringView("Could not load the Qt platform plugin")))
            unloadablePlugin = quoted(text, QLatin1StringView("plugin \""));
    } else if (category == "qt.qpa.xcb"
               && text.startsWith(QLatin1StringView("could not connect to display"))) {
        displayTried = true;
        // Sections count from 0, so in "could not connect to display :0" everything from the sixth
        // word on, here :0, is the display.
        unreachableDisplay = text.section(u' ', 5).trimmed();
    }
    previousHandler(type, context, text);
}

} // namespace

StartupGuard::StartupGuard()
{
    previousHandler = qInstallMessageHandler(handleStartupMessage);
}

StartupGuard::~StartupGuard()
{
    qInstallMessageHandler(previousHandler);
}

// QApplication keeps referring to argc and argv, so both must outlive the returned object. Only
// std::bad_alloc becomes a message here; other exceptions reach the caller.
std::unique_ptr<QApplication> StartupGuard::openApplication(int &argc, char **argv)
{
    std::unique_ptr<QApplication> application;
    try {
        application = std::make_unique<QApplication>(argc, argv);
    } catch (const std::bad_alloc &) {
        fail(QStringLiteral("memory is exhausted"));
    }
    if (!QGuiApplication::primaryScreen())
        fail(QStringLiteral("the \"%1\" platform found no screen")
                     .arg(QGuiApplication::platformName()));
    return application;
}
