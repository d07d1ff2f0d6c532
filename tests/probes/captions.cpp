// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

// The window's captions as the program asks for them, with nothing to clip them, for the
// end-to-end tests to hold the captions on the screen against. Run where the program runs (the
// same display, scale and fonts; under Wine, the same prefix), it makes the window as the
// program does, without showing it, and draws each button's caption in the button's font, at
// the screen's device pixel ratio, black on white, in a box three times the button's size.
//
//   captions FOLDER    writes FOLDER/NAME.ppm for each button, and prints a line for each:
//                      NAME<tab>FAMILY ASKED FOR<tab>FAMILY DRAWN
//
// The family drawn is the one the font database matched: where the one asked for is missing,
// another stands in, and its captions are not the ones the window was laid out for.

#include "platform/windowing/desktopfont.h"
#include "semafor.h"

#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fputs("usage: captions FOLDER\n", stderr);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    TForm1 form;
    useDesktopFont(&form);
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    for (const QPushButton *button : form.findChildren<QPushButton *>()) {
        const QRect box(QPoint(), button->size() * 3);
        QImage caption(box.size() * ratio, QImage::Format_RGB32);
        caption.setDevicePixelRatio(ratio);
        caption.fill(Qt::white);
        QPainter painter(&caption);
        painter.setFont(button->font());
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignCenter | Qt::TextShowMnemonic, button->text());
        painter.end();
        const QString name = button->objectName();
        if (!caption.save(folder.filePath(name + QStringLiteral(".ppm")), "PPM")) {
            std::fprintf(stderr, "captions: cannot write into %s\n", argv[1]);
            return 1;
        }
        std::printf("%s\t%s\t%s\n", qPrintable(name), qPrintable(button->font().family()),
                    qPrintable(QFontInfo(button->font()).family()));
    }
    return 0;
}
