/*
 * Reads and writes BMP files while keeping their pixel format. Loading runs checkHeader first, and
 * only then decodes: run-length data goes to decodeRle, all else to Qt's reader, whose colour
 * table is then replaced by the file's own. Saving builds the whole file in memory with toBmp,
 * which emits rows through putRow from the bottom up. Bad content ends in invalid(), and the later
 * steps rely on the offsets and sizes that checkHeader has verified.
 */
#include "platform/core/Bitmap.h"

#include "platform/core/Failure.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

#include <cstdint>
#include <utility>

namespace {
const char* const InvalidBitmapText = "Bitmap image is not valid";
constexpr int FileHeaderSize = 14;
constexpr int InfoHeaderSize = 40;
constexpr int CoreHeaderSize = 12; // the OS/2 1.x header
constexpr int BitfieldMasksSize = 12;
constexpr uint32_t Rgb565Masks[] = {0xF800, 0x07E0, 0x001F};
constexpr uint32_t CompressionRgb = 0;
constexpr uint32_t CompressionRle8 = 1;
constexpr uint32_t CompressionRle4 = 2;
constexpr uint32_t CompressionBitfields = 3;

// Far beyond any logo, small enough that a hostile header cannot make us allocate much.
constexpr int64_t MaxSide = 16384;
// At four bytes a pixel this comes to 128 MiB, which stays under AllocationLimitMb; raise the two
// together.
constexpr int64_t MaxPixels = 32 * 1024 * 1024;
constexpr int AllocationLimitMb = 160;
constexpr qint64 MaxFileSize = 256 * 1024 * 1024;

[[noreturn]] void invalid()
{
    throw Failure(QString::fromLatin1(InvalidBitmapText));
}

// Little-endian read without a bounds check of its own: the caller must know that at + 1 lies
// within the data. The cast to uint8_t stops bytes from 0x80 up from being sign-extended.
uint32_t u16(const QByteArray& data, qsizetype at)
{
    return uint8_t(data[at]) | uint32_t(uint8_t(data[at + 1])) << 8;
}

uint32_t u32(const QByteArray& data, qsizetype at)
{
    return u16(data, at) | u16(data, at + 2) << 16;
}

// The verified facts about a file, filled in by checkHeader and used by the decoders in place of
// the raw bytes.
struct Header {
    int64_t width = 0;
    int64_t height = 0; // rows; the file's sign says top-down
    int bitsPerPixel = 0;
    uint32_t compression = CompressionRgb;
    // Offset of the colour table from the start of the file.
    int64_t tableAt = 0;
    int64_t colours = 0;
    // Bytes per colour table entry: 4, or 3 after the OS/2 header.
    int entrySize = 4;
    int64_t offBits = 0;
};

bool isKnownInfoHeader(uint32_t size)
{
    switch (size) {
    case InfoHeaderSize:
    case 52:  // with the RGB masks
    case 56:  // with the RGBA masks
    case 108: // version 4
    case 124: // version 5
        return true;
    default:
        return false;
    }
}

// Checks what the reader would trust before it sees the data: sizes, offsets and the
// dimensions it allocates for.
Header checkHeader(const QByteArray& data)
{
    const qsizetype size = data.size();
    // This minimum covers the reads of offBits and headerSize below; the fields further on are
    // covered by the check of the full header size.
    if (size < FileHeaderSize + CoreHeaderSize || data[0] != 'B' || data[1] != 'M')
        invalid();
    const int64_t offBits = u32(data, 10);
    const uint32_t headerSize = u32(data, FileHeaderSize);
    if (headerSize != CoreHeaderSize && !isKnownInfoHeader(headerSize))
        invalid();
    if (FileHeaderSize + int64_t(headerSize) > size)
        invalid();

    Header header;
    uint32_t& compression = header.compression;
    int64_t& colours = header.colours;
    int& entrySize = header.entrySize;
    int64_t& tableAt = header.tableAt;
    tableAt = FileHeaderSize + headerSize;
    header.offBits = offBits;
    if (headerSize == CoreHeaderSize) {
        // The OS/2 header holds 16-bit unsigned sides, so there is no top-down form and no
        // compression field.
        header.width = u16(data, FileHeaderSize + 4);
        header.height = u16(data, FileHeaderSize + 6);
        header.bitsPerPixel = int(u16(data, FileHeaderSize + 10));
        entrySize = 3;
    } else {
        header.width = int32_t(u32(data, FileHeaderSize + 4));
        const int32_t height = int32_t(u32(data, FileHeaderSize + 8));
        // Widened before the sign is turned, since the lowest 32-bit value has no positive
        // counterpart in 32 bits.
        header.height = height < 0 ? -int64_t(height) : height;
        header.bitsPerPixel = int(u16(data, FileHeaderSize + 14));
        compression = u32(data, FileHeaderSize + 16);
        colours = u32(data, FileHeaderSize + 32);
        if (height < 0 && compression != CompressionRgb && compression != CompressionBitfields)
            invalid(); // compressed rows run bottom-up only
        // With the 40-byte header the three masks follow it and push the table back by 12 bytes;
        // the longer headers already contain them.
        if (headerSize == InfoHeaderSize && compression == CompressionBitfields)
            tableAt += BitfieldMasksSize;
    }
    // Each side is bounded before the product is compared, so the multiplication stays small.
    if (header.width <= 0 || header.height <= 0 || header.width > MaxSide ||
        header.height > MaxSide || header.width * header.height > MaxPixels)
        invalid();

    const int bits = header.bitsPerPixel;
    // Each compression goes with certain depths only, and a mismatch is refused before any decoder
    // sees it.
    switch (compression) {
    case CompressionRgb:
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
            invalid();
        break;
    case CompressionRle8:
        if (bits != 8)
            invalid();
        break;
    case CompressionRle4:
        if (bits != 4)
            invalid();
        break;
    case CompressionBitfields:
        if (bits != 16 && bits != 32)
            invalid();
        break;
    default:
        invalid();
    }

    if (bits <= 8) {
        // A count of zero stands for the full table, for example 256 colours at 8 bits.
        if (colours == 0)
            colours = int64_t(1) << bits;
        if (colours > (int64_t(1) << bits))
            invalid();
    } else {
        // A table in a picture of more than 8 bits is not used, so its count is dropped and the
        // pixels may start right after the header.
        colours = 0;
    }
    const int64_t tableEnd = tableAt + colours * entrySize;
    // The pixels may begin after a gap but not inside the table, and at least one byte of them
    // must exist.
    if (tableEnd > size || offBits < tableEnd || offBits >= size)
        invalid();
    // Uncompressed rows have a known size, so the data can be checked in full here. Run-length
    // data cannot, and decodeRle checks it byte by byte.
    if (compression == CompressionRgb || compression == CompressionBitfields) {
        // Rows are padded to 4 bytes: 10 pixels at 24 bits are 240 bits, (240 + 31) / 32 = 8
        // words, so 32 bytes.
        const int64_t stride = (header.width * bits + 31) / 32 * 4;
        if (offBits + stride * header.height > size)
            invalid();
    }
    return header;
}

// The file's colours, and black for every further index the pixels can hold.
QList<QRgb> colourTable(const QByteArray& data, const Header& header)
{
    QList<QRgb> table;
    for (int64_t i = 0; i < header.colours; ++i) {
        const qsizetype at = qsizetype(header.tableAt + i * header.entrySize);
        // Entries are stored blue, green, red; a fourth byte, if present, is skipped by entrySize.
        table.append(qRgb(uint8_t(data[at + 2]), uint8_t(data[at + 1]), uint8_t(data[at])));
    }
    // A 4-bit file with 10 colours still yields 16 entries, so an index of 10 to 15 finds a
    // colour.
    table.resize(qsizetype(1) << header.bitsPerPixel, qRgb(0, 0, 0));
    return table;
}

// Qt's reader puts the brighter of two colours first in a 1-bit picture and inverts the
// pixels to match; the file's order is the one to keep and to write back.
void restoreColourOrder(QImage& image, const QList<QRgb>& table)
{
    // The swap shows when the reader's two colours are the file's in reverse. Alpha is forced to
    // opaque for the comparison because colourTable makes opaque entries. The caller sets the
    // file's table afterwards, so only the pixels change here.
    const QList<QRgb> read = image.colorTable();
    if (read.size() == 2 && table[0] != table[1] && (read[0] | 0xFF000000u) == table[1] &&
        (read[1] | 0xFF000000u) == table[0])
        image.invertPixels();
}

// Qt's reader accepts runs past a row's end and deltas out of the picture, stops silently at
// the end of the data, and leaves the pixels that no run reached unset; this decoder refuses
// the first three and leaves unreached pixels at colour 0.
QImage decodeRle(const QByteArray& data, const Header& header)
{
    const int width = int(header.width);
    const int height = int(header.height);
    const bool four = header.compression == CompressionRle4;
    QImage image(width, height, QImage::Format_Indexed8);
    if (image.isNull())
        invalid();
    image.fill(0);
    image.setColorTable(colourTable(data, header));

    qsizetype at = qsizetype(header.offBits);
    const qsizetype end = data.size();
    // The single way to take a byte, so data that ends early is refused wherever it happens.
    const auto next = [&]() -> uint8_t {
        if (at >= end)
            invalid();
        return uint8_t(data[at++]);
    };
    // Makes no check of its own: the loop keeps row below height, and the code before each call
    // keeps x within the width.
    const auto put = [&](int x, int row, uint8_t index) {
        image.scanLine(height - 1 - row)[x] = index;
    };
    int x = 0;
    int row = 0; // from the bottom
    // Commands come in byte pairs. A count above zero is a run; a count of zero makes the second
    // byte an end of row (0), end of picture (1), delta (2) or a number of literal pixels (3 and
    // up). A picture whose rows are all done may lack the end code.
    while (row < height) {
        const uint8_t count = next();
        const uint8_t value = next();
        if (count > 0) {
            if (x + count > width)
                invalid();
            // At 4 bits the two halves of the byte alternate: count 5 with value 0x12 gives 1, 2,
            // 1, 2, 1.
            for (int i = 0; i < count; ++i, ++x)
                put(x, row, four ? (i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
        } else if (value == 0) {
            x = 0;
            ++row;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            x += next();
            row += next();
            // Landing just past the last row is accepted at column 0 only, where it simply ends
            // the picture.
            if (x > width || row > height || (row == height && x > 0))
                invalid();
        } else {
            if (x + value > width)
                invalid();
            uint8_t byte = 0;
            for (int i = 0; i < value; ++i, ++x) {
                if (!four) {
                    put(x, row, next());
                    continue;
                }
                if (i % 2 == 0)
                    byte = next();
                put(x, row, i % 2 == 0 ? byte >> 4 : byte & 0x0F);
            }
            // Five literals take 3 bytes at 4 bits, so one padding byte follows; four take 2 and
            // need none.
            const int bytes = four ? (value + 1) / 2 : value;
            if (bytes % 2 != 0)
                next(); // literals end on a word boundary
        }
    }
    return image;
}

void put16(QByteArray& out, uint32_t value)
{
    out.append(char(value & 0xFF));
    out.append(char(value >> 8 & 0xFF));
}

void put32(QByteArray& out, uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Appends one row. Above 8 bits the image must already be in a 32-bit format, which toBmp sees to,
// because the scan line is read as QRgb values.
void putRow(QByteArray& out, const QImage& image, int y, int bits, bool rgb565)
{
    const qsizetype start = out.size();
    const int width = image.width();
    if (bits <= 8) {
        uint32_t pending = 0;
        int filled = 0;
        for (int x = 0; x < width; ++x) {
            // The leftmost pixel ends up in the highest bits. With 10 pixels at 1 bit, the last
            // two are left over after the first byte and are shifted up by 6 to fill the second
            // from the top.
            pending = pending << bits | uint32_t(image.pixelIndex(x, y));
            filled += bits;
            if (filled == 8) {
                out.append(char(pending));
                pending = 0;
                filled = 0;
            }
        }
        if (filled > 0)
            out.append(char(pending << (8 - filled)));
    } else {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb rgb = line[x];
            if (bits == 16 && rgb565) {
                put16(out, uint32_t(qRed(rgb) >> 3) << 11 | uint32_t(qGreen(rgb) >> 2) << 5 |
                               uint32_t(qBlue(rgb) >> 3));
                continue;
            }
            if (bits == 16) {
                put16(out, uint32_t(qRed(rgb) >> 3) << 10 | uint32_t(qGreen(rgb) >> 3) << 5 |
                               uint32_t(qBlue(rgb) >> 3));
                continue;
            }
            out.append(char(qBlue(rgb)));
            out.append(char(qGreen(rgb)));
            out.append(char(qRed(rgb)));
            if (bits == 32)
                out.append(char(qAlpha(rgb)));
        }
    }
    // Counted from the row's own start, since the headers before it need not end on a multiple of
    // 4.
    while ((out.size() - start) % 4 != 0)
        out.append('\0');
}
} // namespace

Bitmap::Bitmap(QImage image, int bitsPerPixel)
    : image_(std::move(image)), bitsPerPixel_(bitsPerPixel)
{
}

Bitmap Bitmap::loadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Cannot open file \"%1\". %2")
                          .arg(QFileInfo(path).absoluteFilePath(), file.errorString()));
    // Checked before readAll, so an oversized file is never brought into memory.
    if (file.size() > MaxFileSize)
        invalid();
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Failure(QStringLiteral("Cannot read file \"%1\". %2")
                          .arg(QFileInfo(path).absoluteFilePath(), file.errorString()));
    return loadFromData(data);
}

Bitmap Bitmap::loadFromData(const QByteArray& data)
{
    const Header header = checkHeader(data);
    if (header.compression == CompressionRle4 || header.compression == CompressionRle8)
        return Bitmap(decodeRle(data, header), header.bitsPerPixel);
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    // Keeps the reader on the BMP format named above instead of letting the content choose
    // another.
    reader.setDecideFormatFromContent(false);
    // This limit is static in Qt and therefore applies to every QImageReader in the process.
    QImageReader::setAllocationLimit(AllocationLimitMb);
    QImage image;
    // The reader's size must agree with the checked header, on which the later steps rest.
    if (!reader.read(&image) || image.width() != header.width || image.height() != header.height)
        invalid();
    if (header.bitsPerPixel <= 8) {
        const QList<QRgb> table = colourTable(data, header);
        if (header.bitsPerPixel == 1)
            restoreColourOrder(image, table);
        image.setColorTable(table);
    } else if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image.convertTo(QImage::Format_ARGB32);
    Bitmap bitmap(std::move(image), header.bitsPerPixel);
    // The masks lie at offset 54 both after a 40-byte header and inside the longer ones. Only
    // exact 5-6-5 masks set the flag; other 16-bit files are written back as 5-5-5.
    bitmap.rgb565_ = header.bitsPerPixel == 16 && header.compression == CompressionBitfields &&
                     u32(data, FileHeaderSize + InfoHeaderSize) == Rgb565Masks[0] &&
                     u32(data, FileHeaderSize + InfoHeaderSize + 4) == Rgb565Masks[1] &&
                     u32(data, FileHeaderSize + InfoHeaderSize + 8) == Rgb565Masks[2];
    return bitmap;
}

QByteArray Bitmap::toBmp() const
{
    const int bits = bitsPerPixel_;
    // Shares the pixels until a conversion is needed, so the bitmap itself is left unchanged.
    QImage pixels = image_;
    if (bits > 8 && pixels.format() != QImage::Format_RGB32 &&
        pixels.format() != QImage::Format_ARGB32)
        pixels.convertTo(QImage::Format_ARGB32);
    const int colours = bits <= 8 ? 1 << bits : 0;
    const bool rgb565 = bits == 16 && rgb565_;
    const uint32_t stride = (uint32_t(width()) * bits + 31) / 32 * 4;
    const uint32_t imageSize = stride * uint32_t(height());
    // For 8 bits this is 14 + 40 + 4 * 256 = 1078; for 5-6-5 it is 14 + 40 + 12 = 66.
    const uint32_t offBits =
        FileHeaderSize + InfoHeaderSize + 4 * colours + (rgb565 ? BitfieldMasksSize : 0);

    QByteArray out;
    out.reserve(qsizetype(offBits) + imageSize);
    out.append("BM");
    put32(out, offBits + imageSize);
    put32(out, 0);
    put32(out, offBits);
    put32(out, InfoHeaderSize);
    put32(out, uint32_t(width()));
    // A positive height declares bottom-up rows, which the loop at the end must match.
    put32(out, uint32_t(height()));
    put16(out, 1);
    put16(out, uint32_t(bits));
    put32(out, rgb565 ? CompressionBitfields : CompressionRgb);
    put32(out, imageSize);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    if (rgb565)
        for (const uint32_t mask : Rgb565Masks)
            put32(out, mask);
    const QList<QRgb> table = pixels.colorTable();
    for (int i = 0; i < colours; ++i) {
        // The table is written at full length, with black for colours the image does not have,
        // because offBits counts them all.
        const QRgb rgb = i < table.size() ? table[i] : 0;
        out.append(char(qBlue(rgb)));
        out.append(char(qGreen(rgb)));
        out.append(char(qRed(rgb)));
        out.append('\0');
    }
    for (int y = height() - 1; y >= 0; --y)
        putRow(out, pixels, y, bits, rgb565);
    return out;
}

void Bitmap::saveToFile(const QString& path) const
{
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed save
    // leaves an existing file intact. commit() also reports an earlier write error, which is why
    // the result of write() is not tested.
    QSaveFile file(path);
    const auto createError = [&] {
        return Failure(QStringLiteral("Cannot create file \"%1\". %2")
                           .arg(QFileInfo(path).absoluteFilePath(), file.errorString()));
    };
    if (!file.open(QIODevice::WriteOnly))
        throw createError();
    file.write(toBmp());
    if (!file.commit())
        throw createError();
}

void Bitmap::setPixelFormat24()
{
    if (!isEmpty())
        image_.convertTo(QImage::Format_RGB32);
    bitsPerPixel_ = 24;
    rgb565_ = false;
}

QImage Bitmap::opaqueImage() const
{
    // Dropping the alpha channel keeps the stored colours but makes each pixel opaque.
    return image_.hasAlphaChannel() ? image_.convertToFormat(QImage::Format_RGB32) : image_;
}
