#ifndef SIGNALPICTURE_H
#define SIGNALPICTURE_H

// What the signal must look like, written from the drawing's measurements rather than from
// the code that draws it.

#include <QImage>
#include <QRect>
#include <QString>

#include <array>

struct Lamp
{
    const char *name;
    QRect box;
    QRgb idle;
    QRgb lit;
};

inline const std::array<Lamp, 3> lamps = {{
        {"red", QRect(183, 50, 100, 100), qRgb(136, 0, 0), qRgb(255, 0, 0)},
        {"amber", QRect(183, 200, 100, 100), qRgb(255, 170, 0), qRgb(255, 255, 0)},
        {"green", QRect(183, 350, 100, 100), qRgb(0, 128, 0), qRgb(0, 255, 0)},
}};

inline constexpr QSize pictureSize(419, 472);
inline const QRect housing(133, 10, 197, 462);

// Colours of the three lamps, read at their centres.
inline std::array<QRgb, 3> lampColours(const QImage &picture)
{
    std::array<QRgb, 3> colours;
    for (size_t i = 0; i < lamps.size(); ++i)
        colours[i] = picture.pixel(lamps[i].box.center());
    return colours;
}

inline std::array<QRgb, 3> idleColours()
{
    return {lamps[0].idle, lamps[1].idle, lamps[2].idle};
}

// The colours with only lamp `lit` (0 red, 1 amber, 2 green) lit.
inline std::array<QRgb, 3> litColours(int lit)
{
    std::array<QRgb, 3> colours = idleColours();
    colours[lit] = lamps[lit].lit;
    return colours;
}

// The colours of the idle signal for `lit` < 0, else those with lamp `lit` lit.
inline std::array<QRgb, 3> signalColours(int lit)
{
    return lit < 0 ? idleColours() : litColours(lit);
}

// Checks every pixel: white background, black housing, and each lamp a solid disc of its
// colour that fills its box edge to edge, symmetric, over nothing but the housing. Returns
// what is wrong, or an empty string.
inline QString signalMismatch(const QImage &picture, const std::array<QRgb, 3> &colours)
{
    if (picture.size() != pictureSize)
        return QStringLiteral("picture is %1 x %2").arg(picture.width()).arg(picture.height());
    const QRgb white = qRgb(255, 255, 255);
    const QRgb black = qRgb(0, 0, 0);
    std::array<QRect, 3> discBounds;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            const QRgb ground = housing.contains(x, y) ? black : white;
            size_t lamp = 0;
            while (lamp < lamps.size() && !lamps[lamp].box.contains(x, y))
                ++lamp;
            if (lamp < lamps.size() && pixel == colours[lamp]) {
                discBounds[lamp] |= QRect(x, y, 1, 1);
                const QRect box = lamps[lamp].box;
                const int mirrorX = box.left() + box.right() - x;
                const int mirrorY = box.top() + box.bottom() - y;
                if (picture.pixel(mirrorX, y) != pixel || picture.pixel(x, mirrorY) != pixel)
                    return QStringLiteral("%1 lamp is not symmetric at (%2, %3)")
                            .arg(lamps[lamp].name)
                            .arg(x)
                            .arg(y);
            } else if (pixel != ground) {
                return QStringLiteral("pixel (%1, %2) is #%3")
                        .arg(x)
                        .arg(y)
                        .arg(pixel & 0xffffff, 6, 16, QLatin1Char('0'));
            }
        }
    }
    for (size_t lamp = 0; lamp < lamps.size(); ++lamp)
        if (discBounds[lamp] != lamps[lamp].box)
            return QStringLiteral("%1 lamp covers (%2, %3) %4 x %5")
                    .arg(lamps[lamp].name)
                    .arg(discBounds[lamp].x())
                    .arg(discBounds[lamp].y())
                    .arg(discBounds[lamp].width())
                    .arg(discBounds[lamp].height());
    return {};
}

#endif // SIGNALPICTURE_H
