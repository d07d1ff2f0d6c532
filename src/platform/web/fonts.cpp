// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/web/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QtDebug>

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
