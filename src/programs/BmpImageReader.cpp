/*
 * Decodes an uncompressed Windows bitmap held in memory into a QImage. read() first runs
 * readHeader, which takes the little-endian fields at their fixed offsets and rejects short files,
 * other signatures, short info headers, unknown depths or compression and bad sizes. ReadBmpPixels
 * then checks that every stored row lies in the file, makes a blank image of the matching format
 * and decodes each row into it: Indexed8 with a table chosen by depth for 8 bits or less, RGB32
 * above.
 */
#include "programs/BmpImageReader.h"

#include "programs/PagePalette.h"

#include <QtEndian>

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr quint32 kUncompressed = 0;
constexpr quint32 kBitFields = 3;

// The reason pointer may be null, and the text is then dropped.
void fail(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
}

QList<QRgb> monochromeTable()
{
    return {qRgb(0, 0, 0), qRgb(0xFF, 0xFF, 0xFF)};
}

// The 20 fixed colours of the system's default 256-colour palette; the entries between are black.
QList<QRgb> systemTable256()
{
    QList<QRgb> table(256, qRgb(0, 0, 0));
    const QRgb low[10] = {qRgb(0x00, 0x00, 0x00), qRgb(0x80, 0x00, 0x00), qRgb(0x00, 0x80, 0x00),
                          qRgb(0x80, 0x80, 0x00), qRgb(0x00, 0x00, 0x80), qRgb(0x80, 0x00, 0x80),
                          qRgb(0x00, 0x80, 0x80), qRgb(0xC0, 0xC0, 0xC0), qRgb(0xC0, 0xDC, 0xC0),
                          qRgb(0xA6, 0xCA, 0xF0)};
    const QRgb high[10] = {qRgb(0xFF, 0xFB, 0xF0), qRgb(0xA0, 0xA0, 0xA4), qRgb(0x80, 0x80, 0x80),
                           qRgb(0xFF, 0x00, 0x00), qRgb(0x00, 0xFF, 0x00), qRgb(0xFF, 0xFF, 0x00),
                           qRgb(0x00, 0x00, 0xFF), qRgb(0xFF, 0x00, 0xFF), qRgb(0x00, 0xFF, 0xFF),
                           qRgb(0xFF, 0xFF, 0xFF)};
    for (int i = 0; i < 10; ++i) {
        table[i] = low[i];
        table[246 + i] = high[i];
    }
    return table;
}

int expand5(int v)
{
    // Widens a 5-bit channel to 8 bits by repeating its top bits below: 31 gives 248 | 7 = 255 and
    // 16 gives 128 | 4 = 132, so full intensity stays full.
    return (v << 3) | (v >> 2);
}

int expand6(int v)
{
    // The same for a 6-bit channel: 63 gives 252 | 3 = 255.
    return (v << 2) | (v >> 4);
}

void decodeIndexedRow(const uchar *in, uchar *out, int width, int bitsPerPixel)
{
    for (int x = 0; x < width; ++x) {
        switch (bitsPerPixel) {
        case 1:
            // Pixel 0 is bit 7 of the first byte; at 4 bits the high nibble is the left pixel.
            // Each output byte is an index into the table blankBitmap set.
            out[x] = (in[x / 8] >> (7 - x % 8)) & 0x01;
            break;
        case 4:
            out[x] = (x % 2 == 0) ? (in[x / 2] >> 4) : (in[x / 2] & 0x0F);
            break;
        default:
            out[x] = in[x];
            break;
        }
    }
}

void decodeColourRow(const uchar *in, QRgb *out, int width, int bitsPerPixel)
{
    for (int x = 0; x < width; ++x) {
        switch (bitsPerPixel) {
        case 15: {
            // 15 bits hold 5-5-5 red, green and blue with the top bit unused; 16 bits hold 5-6-5.
            const int v = qFromLittleEndian<quint16>(in + 2 * x);
            out[x] = qRgb(expand5((v >> 10) & 0x1F), expand5((v >> 5) & 0x1F), expand5(v & 0x1F));
            break;
        }
        case 16: {
            const int v = qFromLittleEndian<quint16>(in + 2 * x);
            out[x] = qRgb(expand5((v >> 11) & 0x1F), expand6((v >> 5) & 0x3F), expand5(v & 0x1F));
            break;
        }
        case 24:
            // Stored bytes run blue, green, red; 32-bit pixels use the same order and their fourth
            // byte is ignored.
            out[x] = qRgb(in[3 * x + 2], in[3 * x + 1], in[3 * x]);
            break;
        default:
            out[x] = qRgb(in[4 * x + 2], in[4 * x + 1], in[4 * x]);
            break;
        }
    }
}

QImage blankBitmap(int width, int height, int bitsPerPixel)
{
    // The fill gives every pixel a defined value before the rows are decoded; at 1 bit, index 0 is
    // black and 1 white.
    if (bitsPerPixel > 8) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(qRgb(0, 0, 0));
        return image;
    }
    QImage image(width, height, QImage::Format_Indexed8);
    if (bitsPerPixel == 1)
        image.setColorTable(monochromeTable());
    else if (bitsPerPixel == 4)
        image.setColorTable(PagePalette::colourTable());
    else
        image.setColorTable(systemTable256());
    image.fill(0);
    return image;
}

} // namespace

qint64 BmpImageReader::rowBytes(int bitsPerPixel, qint64 width)
{
    switch (bitsPerPixel) {
    case 1:
        // Partial bytes round up: a width of 10 takes 2 bytes at 1 bit, 5 at 4 bits and 30 at 24
        // bits.
        return (width + 7) / 8;
    case 4:
        return (width + 1) / 2;
    case 8:
        return width;
    case 15:
    case 16:
        return 2 * width;
    case 24:
        return 3 * width;
    case 32:
        return 4 * width;
    default:
        return 0;
    }
}

bool BmpImageReader::readHeader(const QByteArray &file, Header &header, QString *reason)
{
    if (file.size() < kFileHeaderSize + kInfoHeaderSize) {
        fail(reason, QStringLiteral("文件头不完整"));
        return false;
    }
    if (file[0] != 'B' || file[1] != 'M') {
        fail(reason, QStringLiteral("不是位图文件"));
        return false;
    }
    const auto *bytes = reinterpret_cast<const uchar *>(file.constData());
    header.pixelOffset = qFromLittleEndian<quint32>(bytes + 10);
    const quint32 infoSize = qFromLittleEndian<quint32>(bytes + 14);
    header.width = qFromLittleEndian<qint32>(bytes + 18);
    header.height = qFromLittleEndian<qint32>(bytes + 22);
    header.bitsPerPixel = qFromLittleEndian<quint16>(bytes + 28);
    header.compression = qFromLittleEndian<quint32>(bytes + 30);

    if (infoSize < kInfoHeaderSize) {
        fail(reason, QStringLiteral("不支持的信息头长度:%1").arg(infoSize));
        return false;
    }
    // rowBytes answers 0 for any depth it has no case for, so a width of 1 tests the depth alone.
    if (rowBytes(header.bitsPerPixel, 1) == 0) {
        fail(reason, QStringLiteral("不支持的位深度:%1").arg(header.bitsPerPixel));
        return false;
    }
    if (header.compression != kUncompressed && header.compression != kBitFields) {
        fail(reason, QStringLiteral("不支持的压缩方式:%1").arg(header.compression));
        return false;
    }
    // Only positive heights pass, so the rows are always stored bottom-up.
    if (header.width <= 0 || header.height <= 0 || header.width > kMaxSide || header.height > kMaxSide) {
        fail(reason, QStringLiteral("图像尺寸无效:%1 x %2").arg(header.width).arg(header.height));
        return false;
    }
    return true;
}

bool BmpImageReader::ReadBmpPixels(const QByteArray &stream, int width, QImage &bitmap, quint32 pixelOffset,
                                   int bitsPerPixel, int height, QString *reason)
{
    // The arguments are checked again because this public method takes them apart from readHeader.
    const qint64 row = rowBytes(bitsPerPixel, width);
    if (row == 0) {
        fail(reason, QStringLiteral("不支持的位深度:%1").arg(bitsPerPixel));
        return false;
    }
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        fail(reason, QStringLiteral("图像尺寸无效:%1 x %2").arg(width).arg(height));
        return false;
    }
    // Stored rows are padded to 4 bytes: a 10-pixel 24-bit row of 30 bytes has a stride of 32, and
    // with height 2 and offset 54 the data must reach byte 116.
    const qint64 stride = (row + 3) / 4 * 4;
    // The last stored row needs only its unpadded bytes.
    const qint64 end = qint64(pixelOffset) + stride * (height - 1) + row;
    if (end > stream.size()) {
        fail(reason, QStringLiteral("像素数据超出文件长度"));
        return false;
    }

    bitmap = blankBitmap(width, height, bitsPerPixel);
    const auto *pixels = reinterpret_cast<const uchar *>(stream.constData()) + pixelOffset;
    for (int y = 0; y < height; ++y) {
        // The last stored row is the top image row, so image row y reads stored row height - 1 -
        // y.
        const uchar *in = pixels + stride * (height - 1 - y);
        if (bitsPerPixel <= 8)
            decodeIndexedRow(in, bitmap.scanLine(y), width, bitsPerPixel);
        else
            decodeColourRow(in, reinterpret_cast<QRgb *>(bitmap.scanLine(y)), width, bitsPerPixel);
    }
    return true;
}

QImage BmpImageReader::read(const QByteArray &file, QString *reason)
{
    Header header;
    // Either step's failure leaves its reason and yields a null image.
    if (!readHeader(file, header, reason))
        return {};
    QImage bitmap;
    if (!ReadBmpPixels(file, header.width, bitmap, header.pixelOffset, header.bitsPerPixel, header.height, reason))
        return {};
    return bitmap;
}
