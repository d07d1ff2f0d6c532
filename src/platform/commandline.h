#ifndef PLATFORM_COMMANDLINE_H
#define PLATFORM_COMMANDLINE_H

#include <QString>
#include <QStringList>

#include <optional>

struct QtOption
{
    const char *name;
    const char *valueName; // null for an option that takes no value
    const char *description;
};

// Qt's own command-line options, which QApplication and its X11 platform take out of argv,
// worded as Qt's full help words them.
inline constexpr QtOption qtOptions[] = {
        {"platform", "platformName[:options]",
         "QPA plugin. See QGuiApplication documentation "
         "for available options for each plugin."},
        {"platformpluginpath", "path", "Path to the platform plugins."},
        {"platformtheme", "theme", "Platform theme."},
        {"plugin", "plugin", "Additional plugins to load, can be specified multiple times."},
        {"qwindowgeometry", "geometry",
         "Window geometry for the main window, using the X11-syntax, like 100x100+50+50."},
        {"qwindowicon", "icon", "Default window icon."},
        {"qwindowtitle", "title", "Title of the first window."},
        {"reverse", nullptr,
         "Sets the application's layout direction to Qt::RightToLeft (debugging helper)."},
        {"session", "session", "Restores the application from an earlier session."},
        {"style", "style", "Sets the application GUI style."},
        {"stylesheet", "stylesheet", "Sets the application style sheet."},
        {"widgetcount", nullptr, "Prints the number of widgets left undestroyed at exit."},
        {"display", "display", "Display name, overrides $DISPLAY."},
        {"name", "name", "Instance name according to ICCCM 4.1.2.5."},
        {"nograb", nullptr, "Disable mouse grabbing (useful in debuggers)."},
        {"dograb", nullptr, "Force mouse grabbing (even when running in a debugger)."},
        {"visual", "id", "ID of the X11 Visual to use."},
        {"geometry", "geometry", "Alias for --qwindowgeometry."},
        {"icon", "icon", "Alias for --qwindowicon."},
        {"title", "title", "Alias for --qwindowtitle."},
        {"testability", nullptr, "Loads the testability library."},
};

// Answers --help, --version and wrong arguments of a program that takes no arguments of its
// own, before any window system is touched, so that they work in a terminal without a
// display. Qt's own options are accepted and left for QApplication. Returns the exit status
// when the program should end here: 0 after help or version, 2 for a wrong argument.
std::optional<int> answerCommandLine(const QStringList &arguments, const QString &description);

#endif // PLATFORM_COMMANDLINE_H
