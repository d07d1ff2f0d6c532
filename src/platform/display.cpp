/*
 * Builds the QApplication under a temporary Qt message handler. While the constructor runs,
 * messages of the qt.qpa categories are queued and others go straight to the former handler. A
 * fatal message ends the process with the queue unshown; otherwise the former handler is put back
 * and gets the queue in order of arrival. Qt's handler takes no user data, so the two functions
 * share file-level variables.
 */
#include "platform/display.h"

#include <QByteArray>
#include <QFileInfo>
#include <QList>

#include <cstdio>
#include <cstdlib>

namespace {

struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
QList<HeldMessage> heldMessages;
QByteArray programName;

// Qt explains a missing display in several warnings and then aborts. Those warnings are held
// back until it is known whether the abort follows; only then are they worth showing.
void handleStartupMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr,
                     "%s: cannot open a window: no display is reachable"
                     " (check DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM)\n",
                     programName.constData());
        // Leaves without running static destructors or exit handlers, and before Qt, on return
        // from here, would abort.
        std::_Exit(EXIT_FAILURE);
    }
    if (QByteArrayView(context.category).startsWith("qt.qpa"))
        heldMessages.append({type, context.category, text});
    else
        previousHandler(type, context, text);
}

} // namespace

std::unique_ptr<QApplication> openApplication(int &argc, char **argv)
{
    programName = argc > 0 ? QFileInfo(QString::fromLocal8Bit(argv[0])).fileName().toLocal8Bit()
                           : QByteArray("program");
    previousHandler = qInstallMessageHandler(handleStartupMessage);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage &message : std::as_const(heldMessages)) {
        // The context borrows the category's characters, so the held message must outlive the
        // call.
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        previousHandler(message.type, context, message.text);
    }
    heldMessages.clear();
    return application;
}
