/*
 * Bitmap is tested here as a reader and writer of BMP files. Fixture files in many variants are
 * decoded and compared with one known picture, and generated pictures are saved and loaded again.
 * In both cases checkStandardLayout inspects the written bytes themselves, so a reader and writer
 * that share a mistake do not pass merely by agreeing. Failures are tested by their message text,
 * which failureOf takes from the thrown Failure. Two tests build their files byte by byte, for a
 * green bit and for run-length skips.
 */
#include "tests/support/TestSupport.h"

#include "platform/core/Bitmap.h"
#include "platform/core/Failure.h"

#include <QDirIterator>

#include <cerrno>

namespace {
// The picture every variant fixture holds (see fixtures/bmp/make_fixtures.py).
const QRgb Palette[] = {qRgb(0, 0, 0),     qRgb(248, 0, 0),    qRgb(0, 248, 0),
                        qRgb(0, 0, 248),   qRgb(248, 248, 0),  qRgb(0, 248, 248),
                        qRgb(248, 0, 248), qRgb(248, 248, 248)};

QString fixture(const QString& name)
{
    return QStringLiteral(PLICORA_FIXTURES "/bmp/") + name;
}

// Reads an unsigned number stored lowest byte first, by starting at the last byte and shifting
// towards the first: 3e 00 00 00 gives 62. The quint8 cast keeps bytes above 0x7F from being
// sign-extended into the higher bits.
quint32 le(const QByteArray& data, int at, int bytes)
{
    quint32 value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | quint8(data[at + i]);
    return value;
}

// Returns the message of the Failure that the action throws, or a placeholder text when it throws
// nothing, so that a missing failure shows up in the comparison. Exceptions of other types pass
// through.
QString failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Failure& failure) {
        return failure.message();
    }
    return QStringLiteral("(no failure)");
}

// A picture of every pixel format with distinct, representable values.
Bitmap sample(int bits)
{
    // Seven pixels make rows that need padding at most depths: at 24 bits a row has 21 bytes and
    // is stored in 24.
    const int width = 7;
    const int height = 5;
    if (bits <= 8) {
        // QImage has no format of 4 bits per pixel, so such a picture is held with 8-bit indexes
        // and the depth travels separately as the second argument of Bitmap.
        QImage image(width, height, bits == 1 ? QImage::Format_Mono : QImage::Format_Indexed8);
        const int colours = 1 << bits;
        QList<QRgb> table;
        // The green part, 255 - i, differs for each of up to 256 entries, so no two indexes share
        // a colour.
        for (int i = 0; i < colours; ++i)
            table.append(qRgb(i * 37 % 256, 255 - i, i * 11 % 256));
        image.setColorTable(table);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, uint((x * 3 + y * 5) % colours));
        return Bitmap(image, bits);
    }
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // multiples of 8 survive the 5 bits per channel of 16 bits per pixel
            const int step = bits == 16 ? 8 : 1;
            // At 16 bits the division and multiplication round down to a multiple of 8: for x = 3,
            // red is 108 / 8 * 8 = 104. The largest values are 216, 200 and 219, so no channel
            // overflows.
            image.setPixel(x, y,
                           qRgb((x * 36) / step * step, (y * 50) / step * step,
                                (x * y * 9 + 3) / step * step));
        }
    return Bitmap(image, bits);
}

// A 16-bit picture read with 5-6-5 masks is written with them (bit fields); every other
// picture without compression and with the colour table its format needs.
void checkStandardLayout(const QByteArray& bmp, const Bitmap& bitmap, bool rgb565 = false)
{
    const int bits = bitmap.bitsPerPixel();
    // A colour table takes 4 bytes for each possible index, 8 bytes at 1 bit and 1024 at 8 bits,
    // even if the picture uses fewer colours. The 12 bytes are the three 5-6-5 masks.
    const int table = bits <= 8 ? 4 << bits : rgb565 ? 12 : 0;
    // Rows are rounded up to whole groups of 4 bytes: 7 pixels of 24 bits are 168 bits, (168 + 31)
    // / 32 = 5 remainder dropped from 6.2 is 6 groups, so 24 bytes.
    const int stride = (bitmap.width() * bits + 31) / 32 * 4;
    QCOMPARE(bmp.left(2), QByteArray("BM"));
    QCOMPARE(le(bmp, 2, 4), quint32(bmp.size()));
    QCOMPARE(le(bmp, 10, 4), quint32(14 + 40 + table)); // pixels follow the table
    QCOMPARE(le(bmp, 14, 4), 40u);
    QCOMPARE(int(le(bmp, 18, 4)), bitmap.width());
    QCOMPARE(int(le(bmp, 22, 4)), bitmap.height()); // positive: bottom-up
    QCOMPARE(le(bmp, 28, 2), quint32(bits));
    // The compression field: 3 announces bit fields, 0 plain pixels.
    QCOMPARE(le(bmp, 30, 4), rgb565 ? 3u : 0u);
    if (rgb565) {
        // The masks for red, green and blue start at 54, right after the 14-byte file header and
        // the 40-byte picture header.
        QCOMPARE(le(bmp, 54, 4), 0xF800u);
        QCOMPARE(le(bmp, 58, 4), 0x07E0u);
        QCOMPARE(le(bmp, 62, 4), 0x001Fu);
    }
    QCOMPARE(bmp.size(), 14 + 40 + table + stride * bitmap.height());
}
} // namespace

class BitmapTest : public QObject {
    Q_OBJECT
private slots:
    // The bits column is the depth Bitmap must report after reading; for run-length files that is
    // the depth of the unpacked pixels. The colours column says how many Palette entries the
    // picture cycles through, 2 at 1 bit and 8 elsewhere.
    void readsEveryVariant_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("colours");
        QTest::newRow("1 bpp") << "bpp1.bmp" << 1 << 2;
        QTest::newRow("4 bpp") << "bpp4.bmp" << 4 << 8;
        QTest::newRow("4 bpp top-down") << "bpp4_topdown.bmp" << 4 << 8;
        QTest::newRow("8 bpp") << "bpp8.bmp" << 8 << 8;
        QTest::newRow("16 bpp 5-5-5") << "bpp16.bmp" << 16 << 8;
        QTest::newRow("16 bpp 5-6-5 masks") << "bpp16_565.bmp" << 16 << 8;
        QTest::newRow("24 bpp") << "bpp24.bmp" << 24 << 8;
        QTest::newRow("24 bpp top-down") << "bpp24_topdown.bmp" << 24 << 8;
        QTest::newRow("32 bpp") << "bpp32.bmp" << 32 << 8;
        QTest::newRow("32 bpp masks") << "bpp32_bitfields.bmp" << 32 << 8;
        QTest::newRow("RLE8") << "rle8.bmp" << 8 << 8;
        QTest::newRow("RLE4") << "rle4.bmp" << 4 << 8;
        QTest::newRow("OS/2 1.x header") << "os2.bmp" << 8 << 8;
        QTest::newRow("version 4 header") << "v4.bmp" << 32 << 8;
        QTest::newRow("version 5 header") << "v5.bmp" << 8 << 8;
    }
    void readsEveryVariant()
    {
        QFETCH(QString, name);
        QFETCH(int, bits);
        QFETCH(int, colours);
        const Bitmap bitmap = Bitmap::loadFromFile(fixture(name));
        QCOMPARE(bitmap.width(), 5);
        QCOMPARE(bitmap.height(), 3);
        QCOMPARE(bitmap.bitsPerPixel(), bits);
        // Pixel (4, 1) has 4 + 2 = 6, so it shows entry 6 with eight colours and entry 0 with two.
        // Forcing the top byte to FF matches the opaque alpha that qRgb puts into Palette,
        // whatever the image holds there.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                QCOMPARE(bitmap.image().pixel(x, y) | 0xFF000000u, Palette[(x + 2 * y) % colours]);

        // and writes it back uncompressed in the same format, reading as the same picture
        const QByteArray written = bitmap.toBmp();
        checkStandardLayout(written, bitmap, name == QStringLiteral("bpp16_565.bmp"));
        const Bitmap again = Bitmap::loadFromData(written);
        QCOMPARE(again.bitsPerPixel(), bits);
        // Both sides are converted to one format so that the comparison goes by colour and not by
        // how each image stores its pixels.
        QCOMPARE(again.image().convertToFormat(QImage::Format_RGB32),
                 bitmap.image().convertToFormat(QImage::Format_RGB32));
    }

    void roundTripKeepsPixelFormat_data()
    {
        QTest::addColumn<int>("bits");
        for (int bits : {1, 4, 8, 16, 24, 32})
            QTest::addRow("%d bpp", bits) << bits;
    }
    // Saves a generated picture, checks the file's layout, and loads it again. Indexed pictures
    // are compared by table and index, the others by colour.
    void roundTripKeepsPixelFormat()
    {
        QFETCH(int, bits);
        const Bitmap original = sample(bits);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("round.bmp"));
        original.saveToFile(path);
        const QByteArray bytes = ProgramRun::readFile(path);
        checkStandardLayout(bytes, original);

        const Bitmap loaded = Bitmap::loadFromFile(path);
        QCOMPARE(loaded.bitsPerPixel(), bits);
        QCOMPARE(loaded.width(), original.width());
        QCOMPARE(loaded.height(), original.height());
        if (bits <= 8) {
            // Table and indexes are compared separately, since equal colours alone would not show
            // a reordered table.
            QCOMPARE(loaded.image().colorTable(), original.image().colorTable());
            for (int y = 0; y < original.height(); ++y)
                for (int x = 0; x < original.width(); ++x)
                    QCOMPARE(loaded.image().pixelIndex(x, y), original.image().pixelIndex(x, y));
        } else {
            QCOMPARE(loaded.image().convertToFormat(QImage::Format_RGB32),
                     original.image().convertToFormat(QImage::Format_RGB32));
        }
        // the loader's result writes back byte for byte
        QCOMPARE(loaded.toBmp(), bytes);
    }

    // 5-6-5 keeps a sixth bit of green that 5-5-5 would drop.
    void sixBitGreenWrittenBack()
    {
        QByteArray bmp("BM");
        // Appends the lowest bytes of value, least significant first, as BMP stores its numbers.
        const auto put = [&bmp](quint32 value, int size) {
            for (int i = 0; i < size; ++i)
                bmp.append(char(value >> (8 * i)));
        };
        // Pixels start at 14 + 40 + 12 = 66. The single row of two 16-bit pixels fills 4 bytes
        // without padding, which makes the whole file 70 bytes.
        const quint32 pixels = 14 + 40 + 12;
        put(pixels + 4, 4);
        put(0, 4);
        put(pixels, 4);
        put(40, 4);
        put(2, 4);  // width
        put(1, 4);  // height
        put(1, 2);  // planes
        put(16, 2); // bits per pixel
        put(3, 4);  // bit fields
        put(4, 4);
        for (int i = 0; i < 4; ++i)
            put(0, 4);
        put(0xF800, 4);
        put(0x07E0, 4);
        put(0x001F, 4);
        put(0x0020, 2); // green 1 of 63: gone in 5 bits
        put(0xFFFF, 2);
        const Bitmap bitmap = Bitmap::loadFromData(bmp);
        // The comparison covers the whole file, so the masks, the picture size and the zero fields
        // must come back as well as the green bit.
        QCOMPARE(bitmap.toBmp(), bmp);
    }

    // Makes one row for each .bmp file found in the directory, so a file added there is tested
    // without a change here.
    void hostileFilesEndInTheError_data()
    {
        QTest::addColumn<QString>("path");
        QDirIterator files(fixture(QStringLiteral("hostile")), {QStringLiteral("*.bmp")},
                           QDir::Files);
        while (files.hasNext()) {
            const QString path = files.next();
            QTest::newRow(qPrintable(QFileInfo(path).fileName())) << path;
        }
    }
    // However a file is malformed, the caller must see the same one message.
    void hostileFilesEndInTheError()
    {
        QFETCH(QString, path);
        QCOMPARE(failureOf([&] { Bitmap::loadFromFile(path); }),
                 QStringLiteral("Bitmap image is not valid"));
    }

    // The file is asked for by a bare name, yet the message must hold its full path in the current
    // directory, followed by the system's text for a missing file.
    void openErrorNamesTheFileAndTheReason()
    {
        QTemporaryDir dir;
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        const QString expected =
            QStringLiteral("Cannot open file \"%1\". %2")
                .arg(dir.filePath(QStringLiteral("missing.bmp")), qt_error_string(ENOENT));
        const QString message =
            failureOf([] { Bitmap::loadFromFile(QStringLiteral("missing.bmp")); });
        // The old directory is restored before the comparison because a failed QCOMPARE returns at
        // once and would leave later tests in the temporary directory.
        QDir::setCurrent(previous);
        QCOMPARE(message, expected);
    }

    void createErrorNamesTheFileAndTheReason()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("no/such/dir/out.bmp"));
        const QString message = failureOf([&] { sample(24).saveToFile(path); });
        QVERIFY2(message.startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(path)),
                 qPrintable(message));
        // The fixed words, quotes and blank around the path take 23 characters, so a longer
        // message than path + 24 has at least two characters of reason.
        QVERIFY(message.size() > path.size() + 24); // a reason follows
    }

    void rleLeavesUnreachedPixelsAtColourZero()
    {
        // 4 x 2 at 8 bpp: index 1 at (1, bottom row), then a delta and the end of the bitmap
        const QByteArray data = QByteArray::fromHex("424d"
                                                    "00000000"
                                                    "00000000"
                                                    "3e000000"
                                                    "28000000"
                                                    "04000000"
                                                    "02000000"
                                                    "0100"
                                                    "0800"
                                                    "01000000"
                                                    "00000000"
                                                    "00000000"
                                                    "00000000"
                                                    "02000000"
                                                    "00000000"
                                                    "00000000"
                                                    "ffffff00" // colour table
                                                    "00020100" // delta right 1
                                                    "0101"     // one pixel of index 1
                                                    "0001");   // end of bitmap
        // The file size and picture size fields are zero here, and the load must succeed all the
        // same.
        const Bitmap bitmap = Bitmap::loadFromData(data);
        // The height is positive, so the first row in the file is the bottom one, y = 1. The delta
        // skips x = 0 and the single pixel lands on x = 1.
        QCOMPARE(bitmap.image().pixelIndex(1, 1), 1);
        // These points cover the pixel skipped by the delta, one after the last pixel written, and
        // the upper row that the data never reaches.
        for (const QPoint p : {QPoint(0, 0), QPoint(3, 0), QPoint(0, 1), QPoint(2, 1)})
            QCOMPARE(bitmap.image().pixelIndex(p), 0);
    }
};

PLICORA_TEST_MAIN(BitmapTest)
#include "tst_bitmap.moc"
