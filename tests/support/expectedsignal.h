// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#ifndef SIGNALPICTURE_H
#define SIGNALPICTURE_H

// What the signal must look like, from the drawing's measurements in signal.json rather than
// from the code that draws it.

#include "signaldata.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <array>
#include <cmath>
#include <optional>

struct Lamp
{
    const char *name;
    QRect box;
    QRgb idle;
    QRgb lit;
};

inline const std::array<Lamp, 3> lamps = [] {
    std::array<Lamp, 3> made;
    constexpr int diameter = signaldata::lampDiameter;
    for (size_t i = 0; i < made.size(); ++i) {
        const signaldata::LampData &lamp = signaldata::lamps[i];
        made[i] = {lamp.name,
                   QRect(lamp.centre[0] - diameter / 2, lamp.centre[1] - diameter / 2, diameter,
                         diameter),
                   0xff000000 | lamp.idle, 0xff000000 | lamp.lit};
    }
    return made;
}();

inline constexpr QSize pictureSize(signaldata::image[2], signaldata::image[3]);
inline const QRect housing(signaldata::housing[0], signaldata::housing[1], signaldata::housing[2],
                           signaldata::housing[3]);
inline constexpr QRgb background = 0xff000000 | signaldata::background;
inline constexpr QRgb housingColour = 0xff000000 | signaldata::housingColour;

// The idle signal's "lit lamp": none.
inline constexpr int noLamp = -1;

// The lamp lit once the cycle has ticked `ticks` times: none before the first tick, then red,
// amber, green, red...
inline constexpr int litAfter(int ticks)
{
    return ticks == 0 ? noLamp : (ticks - 1) % 3;
}

// What the image tells a screen reader it shows: with no lamp lit (noLamp), or with one.
inline QString description(int lit)
{
    return QString::fromUtf8(lit == noLamp ? signaldata::idleDescription
                                           : signaldata::litDescriptions[lit]);
}

// Colours of the three lamps, read at their centres, on a picture at any device pixel ratio.
inline std::array<QRgb, 3> lampColours(const QImage &picture)
{
    std::array<QRgb, 3> colours;
    for (size_t i = 0; i < lamps.size(); ++i)
        colours[i] = picture.pixel(
                (QPointF(lamps[i].box.center()) * picture.devicePixelRatio()).toPoint());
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

// The colours of the idle signal for noLamp, else those with lamp `lit` lit.
inline std::array<QRgb, 3> signalColours(int lit)
{
    return lit == noLamp ? idleColours() : litColours(lit);
}

// The lit lamp read off the picture, noLamp for the idle signal; nothing where the lamps show
// neither.
inline std::optional<int> litLamp(const QImage &picture)
{
    const std::array<QRgb, 3> colours = lampColours(picture);
    for (int lamp = noLamp; lamp < 3; ++lamp)
        if (colours == signalColours(lamp))
            return lamp;
    return std::nullopt;
}

// Whether the ellipse that fills `box` edge to edge covers pixel (x, y): true where the pixel's
// centre lies inside it by more than the rim's tolerance, false where it lies outside it by
// more, nothing on the rim, where rasterizing may go either way. A square, a diamond or a ring
// fails it; a disc drawn without anti-aliasing passes.
inline std::optional<bool> ellipseCovers(const QRect &box, int x, int y)
{
    constexpr qreal rim = signaldata::rimTolerance;
    const QPointF offset = QPointF(x + 0.5, y + 0.5) - QRectF(box).center();
    const auto within = [&](qreal margin) {
        const qreal a = box.width() / 2.0 + margin;
        const qreal b = box.height() / 2.0 + margin;
        return (offset.x() * offset.x()) / (a * a) + (offset.y() * offset.y()) / (b * b) <= 1;
    };
    if (within(-rim))
        return true;
    if (!within(rim))
        return false;
    return std::nullopt;
}

// Checks every pixel: white background, black housing, and each lamp a solid disc of its
// colour that fills its box edge to edge, symmetric, round, over nothing but the housing.
// Returns what is wrong, or an empty string.
inline QString signalMismatch(const QImage &picture, const std::array<QRgb, 3> &colours)
{
    if (picture.size() != pictureSize)
        return QStringLiteral("picture is %1 x %2").arg(picture.width()).arg(picture.height());

    std::array<QRect, 3> discBounds;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            const QRgb ground = housing.contains(x, y) ? housingColour : background;
            size_t lamp = 0;
            while (lamp < lamps.size() && !lamps[lamp].box.contains(x, y))
                ++lamp;
            const bool lampColoured = lamp < lamps.size() && pixel == colours[lamp];
            // On the rim either is right; elsewhere the colour must match the disc.
            if (lamp < lamps.size()
                && ellipseCovers(lamps[lamp].box, x, y).value_or(lampColoured) != lampColoured)
                return QStringLiteral("%1 lamp is not a disc at (%2, %3)")
                        .arg(lamps[lamp].name)
                        .arg(x)
                        .arg(y);
            if (lampColoured) {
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

// What lies at a point of the picture, in logical pixels: a lamp's disc (centre of its box,
// half the diameter across), else the housing, else the background.
inline QRgb colourAt(QPointF point, const std::array<QRgb, 3> &colours)
{
    for (size_t lamp = 0; lamp < lamps.size(); ++lamp) {
        const QPointF offset = point - QRectF(lamps[lamp].box).center();
        const qreal radius = signaldata::lampDiameter / 2.0;
        if (offset.x() * offset.x() + offset.y() * offset.y() < radius * radius)
            return colours[lamp];
    }
    return QRectF(housing).contains(point) ? housingColour : background;
}

// Checks a picture held at its device pixel ratio against the signal's geometry: each device
// pixel shows what lies under its centre, except that a pixel whose centre is within half a
// device pixel of an edge may show either side. Returns what is wrong, or an empty string.
inline QString scaledSignalMismatch(const QImage &picture, const std::array<QRgb, 3> &colours)
{
    const qreal ratio = picture.devicePixelRatio();
    // A fractional last column or row is the picture's or its neighbour's, as its screen rounds.
    const auto fits = [ratio](int pixels, int logical) {
        return pixels == int(std::floor(logical * ratio))
                || pixels == int(std::ceil(logical * ratio));
    };
    if (!fits(picture.width(), pictureSize.width())
        || !fits(picture.height(), pictureSize.height()))
        return QStringLiteral("picture is %1 x %2 at ratio %3")
                .arg(picture.width())
                .arg(picture.height())
                .arg(ratio);
    const qreal slack = 0.5 / ratio;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QPointF centre((x + 0.5) / ratio, (y + 0.5) / ratio);
            const QRgb pixel = picture.pixel(x, y);
            bool allowed = false;
            for (qreal dx : {0.0, -slack, slack})
                for (qreal dy : {0.0, -slack, slack})
                    allowed = allowed || colourAt(centre + QPointF(dx, dy), colours) == pixel;
            if (!allowed)
                return QStringLiteral("device pixel (%1, %2) at ratio %3 is #%4")
                        .arg(x)
                        .arg(y)
                        .arg(ratio)
                        .arg(pixel & 0xffffff, 6, 16, QLatin1Char('0'));
        }
    return {};
}

#endif // SIGNALPICTURE_H
