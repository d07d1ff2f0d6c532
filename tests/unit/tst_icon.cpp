// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <QTest>
#include <QtEndian>

namespace {

struct IcoEntry
{
    int size;
    int planes;
    int bitCount;
    QByteArray data;
};

// Reads the directory of an .ico file straight from its bytes, independently of the loader.
QList<IcoEntry> readIcoDirectory(const QByteArray &file)
{
    const auto *bytes = reinterpret_cast<const uchar *>(file.constData());
    QList<IcoEntry> entries;
    if (file.size() < 6 || qFromLittleEndian<quint16>(bytes + 2) != 1)
        return entries;
    const int count = qFromLittleEndian<quint16>(bytes + 4);
    for (int i = 0; i < count; ++i) {
        const uchar *entry = bytes + 6 + 16 * i;
        const int size = entry[0] == 0 ? 256 : entry[0];
        const quint32 length = qFromLittleEndian<quint32>(entry + 8);
        const quint32 offset = qFromLittleEndian<quint32>(entry + 12);
        entries.append({size, qFromLittleEndian<quint16>(entry + 4),
                        qFromLittleEndian<quint16>(entry + 6), file.mid(offset, length)});
    }
    return entries;
}

QByteArray sourceFile(const QString &path)
{
    QFile file(QStringLiteral(SEMAFOR_SOURCE_DIR "/") + path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestIcon : public QObject
{
    Q_OBJECT

private slots:
    void icoHoldsSixImagesOf32BitsWithAPngAt256();
    void icoShowsTheSameImagesAsTheHicolorPngs();
    void icnsHoldsTheHicolorPngsUnderTheirMacTypes();
    void windowIconsAreTheHicolorPngsWithNoTime();
};

void TestIcon::icoHoldsSixImagesOf32BitsWithAPngAt256()
{
    const QList<IcoEntry> entries =
            readIcoDirectory(sourceFile(QStringLiteral("resources/semafor.ico")));
    QCOMPARE(entries.size(), 6);
    QList<int> sizes;
    for (const IcoEntry &entry : entries) {
        sizes.append(entry.size);
        QCOMPARE(entry.planes, 1);
        QCOMPARE(entry.bitCount, 32);
        if (entry.size == 256) {
            QVERIFY(entry.data.startsWith("\x89PNG\r\n\x1a\n"));
            QCOMPARE(QImage::fromData(entry.data, "PNG").size(), QSize(256, 256));
        } else {
            const auto *header = reinterpret_cast<const uchar *>(entry.data.constData());
            QCOMPARE(qFromLittleEndian<quint32>(header), 40u); // BITMAPINFOHEADER
            QCOMPARE(qFromLittleEndian<qint32>(header + 4), entry.size);
            QCOMPARE(qFromLittleEndian<quint16>(header + 14), 32);
        }
    }
    QCOMPARE(sizes, (QList<int>{256, 128, 64, 48, 32, 16}));
}

// The window takes its icon from the hicolor PNGs and Windows from the .ico: both must show
// the same images, whichever was regenerated last.
void TestIcon::icoShowsTheSameImagesAsTheHicolorPngs()
{
    QImageReader ico(QStringLiteral(SEMAFOR_SOURCE_DIR "/resources/semafor.ico"), "ico");
    QCOMPARE(ico.imageCount(), 6);
    for (int size : {256, 128, 64, 48, 32, 16}) {
        const QImage entry = ico.read();
        const QString path =
                QStringLiteral("resources/icons/hicolor/%1x%1/apps/semafor.png").arg(size);
        const QImage png = QImage::fromData(sourceFile(path), "PNG");
        QCOMPARE(entry.size(), QSize(size, size));
        QCOMPARE(entry.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 png.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        ico.jumpToNextImage();
    }
}

// macOS finds each size by its entry type; an entry under the wrong type, or a PNG left
// behind when the hicolor ones were regenerated, shows the wrong image in the Dock.
void TestIcon::icnsHoldsTheHicolorPngsUnderTheirMacTypes()
{
    const QByteArray file = sourceFile(QStringLiteral("resources/semafor.icns"));
    const auto *bytes = reinterpret_cast<const uchar *>(file.constData());
    QVERIFY(file.startsWith("icns"));
    QCOMPARE(qFromBigEndian<quint32>(bytes + 4), quint32(file.size()));
    QMap<QByteArray, int> sizes;
    for (qsizetype at = 8; at + 8 <= file.size();) {
        const QByteArray type = file.mid(at, 4);
        const quint32 length = qFromBigEndian<quint32>(bytes + at + 4);
        QVERIFY2(length >= 8 && at + length <= quint32(file.size()), type.constData());
        const QByteArray png = file.mid(at + 8, length - 8);
        const QImage image = QImage::fromData(png, "PNG");
        QVERIFY2(!image.isNull(), type.constData());
        const QString path =
                QStringLiteral("resources/icons/hicolor/%1x%1/apps/semafor.png").arg(image.width());
        QCOMPARE(png, sourceFile(path));
        sizes.insert(type, image.width());
        at += length;
    }
    const QMap<QByteArray, int> expected{{"icp4", 16}, {"ic11", 32},  {"icp5", 32},  {"ic12", 64},
                                         {"icp6", 64}, {"ic07", 128}, {"ic13", 256}, {"ic08", 256}};
    QCOMPARE(sizes, expected);
}

// A time in the program's resources would be the commit's, or the checkout's, of whichever build
// ran the resource compiler last: a build folder kept across commits would then make another
// program than a fresh build of the same source.
void TestIcon::windowIconsAreTheHicolorPngsWithNoTime()
{
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QString resource = QStringLiteral(":/icons/%1.png").arg(size);
        QFile file(resource);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(resource));
        QCOMPARE(file.readAll(),
                 sourceFile(QStringLiteral("resources/icons/hicolor/%1x%1/apps/semafor.png")
                                    .arg(size)));
        QVERIFY2(!QFileInfo(resource).lastModified().isValid(), qPrintable(resource));
    }
}

QTEST_MAIN(TestIcon)
#include "tst_icon.moc"
