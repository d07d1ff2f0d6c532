/*
 * Turns an .ico resource into a QIcon, reading its bytes where they lie. The file header and the
 * size of the entry table are checked first, then each entry's range, before its bytes are decoded
 * as PNG or as a DIB. A fault in the header or table gives a null icon, while a bad entry is
 * skipped and the others still count.
 */
#include "platform/icon.h"

#include <QImage>
#include <QPixmap>
#include <QResource>
#include <QtEndian>

#include <cstring>

namespace {

constexpr qsizetype directoryHeaderSize = 6;
constexpr qsizetype directoryEntrySize = 16;
constexpr qsizetype bitmapHeaderSize = 40;

quint16 read16(const uchar *at)
{
    return qFromLittleEndian<quint16>(at);
}

quint32 read32(const uchar *at)
{
    return qFromLittleEndian<quint32>(at);
}

// A 32-bit DIB as .ico files hold it: a BITMAPINFOHEADER whose height counts the image and
// its AND mask, then bottom-up BGRA rows. The alpha channel alone carries the shape.
QImage readDib(const uchar *data, qsizetype size)
{
    if (size < bitmapHeaderSize || read32(data) != bitmapHeaderSize || read16(data + 14) != 32)
        return {};
    const int width = int(read32(data + 4));
    // A stored height of 64 means 32 image rows; the mask's rows that follow are not read.
    const int height = int(read32(data + 8)) / 2;
    if (width <= 0 || height <= 0 || size < bitmapHeaderSize + qsizetype(width) * height * 4)
        return {};
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        // Row 0 of a 32-row image comes from stored row 31. At four bytes a pixel, rows need no
        // padding.
        const uchar *row = data + bitmapHeaderSize + qsizetype(height - 1 - y) * width * 4;
        std::memcpy(image.scanLine(y), row, size_t(width) * 4);
    }
    return image;
}

QImage readEntry(const uchar *data, qsizetype size)
{
    static constexpr uchar pngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size >= qsizetype(sizeof pngSignature)
        && std::memcmp(data, pngSignature, sizeof pngSignature) == 0)
        return QImage::fromData(QByteArrayView(data, size), "PNG");
    return readDib(data, size);
}

} // namespace

QIcon loadIcoResource(const QString &path)
{
    const QResource resource(path);
    // A compressed resource would have to be unpacked into a copy first.
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
        return {};
    const uchar *file = resource.data();
    const qsizetype fileSize = resource.size();
    if (fileSize < directoryHeaderSize || read16(file) != 0 || read16(file + 2) != 1)
        return {};
    const int count = read16(file + 4);
    // Two entries, for example, need 6 + 2 * 16 = 38 bytes.
    if (fileSize < directoryHeaderSize + count * directoryEntrySize)
        return {};

    QIcon icon;
    for (int i = 0; i < count; ++i) {
        const uchar *entry = file + directoryHeaderSize + i * directoryEntrySize;
        const quint32 size = read32(entry + 8);
        const quint32 offset = read32(entry + 12);
        // The offset is tested first, so that the subtraction cannot wrap round. In a file of 100
        // bytes, an entry at 90 may hold at most 10.
        if (offset > quint64(fileSize) || size > quint64(fileSize) - offset)
            continue;
        const QImage image = readEntry(file + offset, size);
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}
