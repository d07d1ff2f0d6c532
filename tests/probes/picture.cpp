// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

// Judges the signal on a snapshot of the window with the one description every test holds
// pictures against (expectedsignal.h), so that the end-to-end tests, which read the screen
// from outside, ask it rather than judge pixels again.
//
//   picture SNAPSHOT.ppm SCALE    the client area's snapshot, taken at the screen's scale
//
// It prints the lit lamp ("idle" for none) and, at a whole scale above 1, how many
// SCALE x SCALE blocks on the red lamp's box are not of one colour: none would be the picture
// at a scale of 1, enlarged. Status 1, with what is wrong, when the image is not exactly the
// signal with one lamp lit or none; status 2 on a snapshot it cannot read.

#include "expectedsignal.h"

#include <QImage>

#include <cmath>
#include <cstdio>
#include <optional>
#include <set>

namespace {

int mixedBlocks(const QImage &picture, int scale)
{
    const QRect box = lamps[0].box;
    int mixed = 0;
    for (int y = box.top() * scale; y <= box.bottom() * scale; y += scale)
        for (int x = box.left() * scale; x <= box.right() * scale; x += scale) {
            std::set<QRgb> colours;
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    colours.insert(picture.pixel(x + dx, y + dy));
            mixed += colours.size() > 1;
        }
    return mixed;
}

} // namespace

int main(int argc, char **argv)
{
    bool scaleRead = false;
    const double scale = argc == 3 ? QByteArray(argv[2]).toDouble(&scaleRead) : 0;
    if (!scaleRead || scale < 1) {
        std::fputs("usage: picture SNAPSHOT.ppm SCALE\n", stderr);
        return 2;
    }
    const QImage snapshot(QString::fromLocal8Bit(argv[1]));
    // Where the image lies on the screen's pixels: its edges times the scale, rounded, as Qt
    // rounds a widget's geometry at a fractional scale (14 at 1.25 is row 18, not 17; 419 wide
    // from 16 at 1.75 is 733 columns, not the 734 its surface holds).
    const auto device = [scale](int logical) { return int(std::lround(logical * scale)); };
    const int left = signaldata::image[0], top = signaldata::image[1];
    const QRect area(
            QPoint(device(left), device(top)),
            QPoint(device(left + pictureSize.width()) - 1, device(top + pictureSize.height()) - 1));
    if (!snapshot.rect().contains(area)) {
        std::fprintf(stderr, "picture: %s holds no image at %g\n", argv[1], scale);
        return 2;
    }
    QImage picture = snapshot.copy(area).convertToFormat(QImage::Format_RGB32);
    picture.setDevicePixelRatio(scale);
    const std::optional<int> shown = litLamp(picture);
    if (!shown) {
        std::puts("the lamps show no state of the signal");
        return 1;
    }
    const int lit = *shown;
    // At the scale of 1 every pixel is known exactly; above it, edges may fall either way.
    const QString mismatch = scale == 1 ? signalMismatch(picture, signalColours(lit))
                                        : scaledSignalMismatch(picture, signalColours(lit));
    if (!mismatch.isEmpty()) {
        std::puts(qPrintable(mismatch));
        return 1;
    }
    std::printf("%s", lit == noLamp ? "idle" : lamps[lit].name);
    if (scale > 1 && scale == std::floor(scale))
        std::printf(" %d", mixedBlocks(picture, int(scale)));
    std::puts("");
    return 0;
}
