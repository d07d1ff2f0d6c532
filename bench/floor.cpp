// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

// The toolkit's floor for the start-up benchmark: the same window at the same place, holding
// only what Qt itself must show in it (the two captioned push buttons at their places, in
// the captions' font, which in a browser it carries as the program does, and a six-size window
// icon) and nothing of the program's own: no surface, no lamps, no timer.

#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
#ifdef Q_OS_WASM
    const int font =
            QFontDatabase::addApplicationFont(QStringLiteral(":/floor/SemaforSans-Regular.ttf"));
    for (const QString &family : QFontDatabase::applicationFontFamilies(font))
        QFont::insertSubstitution(QStringLiteral("Liberation Sans"), family);
#endif
    QIcon icon;
    for (int size : {SEMAFOR_ICON_SIZES})
        icon.addFile(QStringLiteral(":/floor/%1.png").arg(size));
    QApplication::setWindowIcon(icon);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Form1"));
#ifndef Q_OS_WIN
    // The program's captions: Liberation Sans, except on Windows, where they are in Windows'
    // own UI font, as here by default.
    window.setFont(QFont(QStringLiteral("Liberation Sans"), 9));
#endif
    window.move(390, 102);
    window.resize(542, 525);
    QPushButton start(QString::fromUtf8("Spusti\u0165 semafor"), &window);
    start.setGeometry(440, 48, 98, 24);
    QPushButton stop(QString::fromUtf8("Zastavi\u0165 semafor"), &window);
    stop.setGeometry(440, 88, 96, 24);
#ifdef Q_OS_WASM
    // As the program shows its window in a browser: not filling the page, and with its frame
    // at its place on the page's screen area, which Qt knows only once the window is shown.
    window.setVisible(true);
    window.move(window.screen()->geometry().topLeft() + QPoint(390, 102));
#else
    window.show();
#endif
    return QApplication::exec();
}
