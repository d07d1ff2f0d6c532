/*
 * Checks the program's icon in its stored and its loaded forms. The .ico in the source tree is
 * taken apart byte by byte, while the icon that loadIcoResource() builds from the resource is
 * sampled for colour and orientation, then compared pixel by pixel with the hicolor PNGs. The
 * tests share no state and can run in any order.
 */
#include "platform/icon.h"

#include <QFile>
#include <QImage>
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
    // The header takes 6 bytes, with type 1 for icons at offset 2. Anything else gives an empty
    // list, which the caller's count of entries catches.
    if (file.size() < 6 || qFromLittleEndian<quint16>(bytes + 2) != 1)
        return entries;
    const int count = qFromLittleEndian<quint16>(bytes + 4);
    for (int i = 0; i < count; ++i) {
        // Entries are 16 bytes each and follow the header, so the third starts at byte 38.
        const uchar *entry = bytes + 6 + 16 * i;
        // One byte cannot hold 256, so the format writes it as 0.
        const int size = entry[0] == 0 ? 256 : entry[0];
        const quint32 length = qFromLittleEndian<quint32>(entry + 8);
        const quint32 offset = qFromLittleEndian<quint32>(entry + 12);
        entries.append({size, qFromLittleEndian<quint16>(entry + 4),
                        qFromLittleEndian<quint16>(entry + 6), file.mid(offset, length)});
    }
    return entries;
}

// An unreadable file gives an empty array, which fails the comparisons in the tests that use it.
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
    void loadedIconHasEverySizeTheRightWayUp();
    void hicolorPngsShowTheSameImagesAsTheIco();
    void missingResourceGivesANullIcon();
};

void TestIcon::icoHoldsSixImagesOf32BitsWithAPngAt256()
{
    const QList<IcoEntry> entries
            = readIcoDirectory(sourceFile(QStringLiteral("resources/semafor.ico")));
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
            // The smaller images start straight with the bitmap header: width at offset 4, bits
            // per pixel at 14. The height at offset 8 is not compared with the size, as an .ico
            // doubles it to cover the mask.
            const auto *header = reinterpret_cast<const uchar *>(entry.data.constData());
            QCOMPARE(qFromLittleEndian<quint32>(header), 40u); // BITMAPINFOHEADER
            QCOMPARE(qFromLittleEndian<qint32>(header + 4), entry.size);
            QCOMPARE(qFromLittleEndian<quint16>(header + 14), 32);
        }
    }
    // The order of the directory is checked too, largest first.
    QCOMPARE(sizes, (QList<int>{256, 128, 64, 48, 32, 16}));
}

void TestIcon::loadedIconHasEverySizeTheRightWayUp()
{
    const QIcon icon = loadIcoResource(QStringLiteral(":/ICO/MAINICON"));
    const QList<QSize> sizes = icon.availableSizes();
    for (int size : {16, 32, 48, 64, 128, 256}) {
        // This comes before the colours because QIcon scales a larger image down for a size it
        // lacks, and that could pass the checks below.
        QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
        const QImage image = icon.pixmap(size).toImage();
        // Red sits at the top, green at the bottom, and the corners are transparent.
        const QColor top = image.pixelColor(size / 2, size / 5);
        // At size 16 the samples are (8, 3) and (8, 12); an image loaded upside down would swap
        // the two colours and fail.
        const QColor bottom = image.pixelColor(size / 2, size * 4 / 5);
        QVERIFY2(top.red() > 200 && top.green() < 80, qPrintable(QString::number(size)));
        QVERIFY2(bottom.green() > 150 && bottom.red() < 80, qPrintable(QString::number(size)));
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    }
}

void TestIcon::hicolorPngsShowTheSameImagesAsTheIco()
{
    const QIcon icon = loadIcoResource(QStringLiteral(":/ICO/MAINICON"));
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QString path
                = QStringLiteral("resources/icons/hicolor/%1x%1/apps/semafor.png").arg(size);
        const QImage png = QImage::fromData(sourceFile(path), "PNG");
        // The icon keeps its pixmaps premultiplied, so compare them that way.
        QCOMPARE(icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 png.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
}

void TestIcon::missingResourceGivesANullIcon()
{
    QVERIFY(loadIcoResource(QStringLiteral(":/ICO/NONE")).isNull());
}

// QPixmap needs a GUI application, which this macro creates before the tests run.
QTEST_MAIN(TestIcon)
#include "tst_icon.moc"
