#include "platform/guard.h"

#include <QApplication>
#include <QMessageBox>

void showHandlerError(const QString &message)
{
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                          message);
}
