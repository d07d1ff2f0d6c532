#include "platform/display.h"
#include "platform/icon.h"
#include "platform/window.h"
#include "semafor.h"

#include <cstdio>
#include <exception>

int main(int argc, char *argv[])
{
    const auto application = openApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("semafor"));
    QApplication::setDesktopFileName(QStringLiteral("semafor"));
    QApplication::setWindowIcon(loadIcoResource(QStringLiteral(":/ICO/MAINICON")));
    try {
        TForm1 window;
        showPainted(&window);
        return QApplication::exec();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "semafor: cannot build the main window: %s\n", error.what());
        return 1;
    }
}
