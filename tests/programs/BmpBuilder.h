/*
 * Produces a complete bitmap file in memory, so tests can give the converters any depth and colour
 * table without image files on disk. build sizes the buffer from the stored bit depth, fills the
 * 14-byte file header and the 40-byte info header, and writes the optional table. It then calls
 * put for every pixel with the raw value that the caller's function returns. The buffer starts
 * zeroed: put relies on that for the packed depths, and it leaves the compression field at zero.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QRgb>
#include <QtEndian>

#include <functional>

// Builds Windows bitmap files of any depth for tests: raw pixel values from a function, rows
// stored bottom first and padded to 4 bytes, an optional colour table.
class BmpBuilder final
{
public:
    using Pixel = std::function<quint32(int x, int y)>;

    // Rows are laid out bottom first, so row y lands at height - 1 - y, which matches the positive
    // height written into the header. Example: width 10 at 4 bits gives rowBytes (40 + 7) / 8 = 5
    // and stride 8, and with a 16-entry table the pixels start at offset 14 + 40 + 64 = 118.
    static QByteArray build(int width, int height, int bitsPerPixel, const Pixel &pixel, const QList<QRgb> &table = {})
    {
        // 15-bit pixels take two bytes like 16-bit ones, while the header still records 15.
        const int storedBits = bitsPerPixel == 15 ? 16 : bitsPerPixel;
        const int rowBytes = (width * storedBits + 7) / 8;
        const int stride = (rowBytes + 3) / 4 * 4;
        const int offset = 14 + 40 + 4 * int(table.size());
        QByteArray out(offset + stride * height, '\0');
        auto *bytes = reinterpret_cast<uchar *>(out.data());
        bytes[0] = 'B';
        bytes[1] = 'M';
        qToLittleEndian<quint32>(out.size(), bytes + 2);
        qToLittleEndian<quint32>(offset, bytes + 10);
        qToLittleEndian<quint32>(40, bytes + 14);
        qToLittleEndian<qint32>(width, bytes + 18);
        qToLittleEndian<qint32>(height, bytes + 22);
        qToLittleEndian<quint16>(1, bytes + 26);
        qToLittleEndian<quint16>(bitsPerPixel, bytes + 28);
        qToLittleEndian<quint32>(table.size(), bytes + 46);
        for (int i = 0; i < table.size(); ++i) {
            // Table entries are stored blue, green, red, with the fourth byte left at zero.
            bytes[54 + 4 * i] = qBlue(table[i]);
            bytes[55 + 4 * i] = qGreen(table[i]);
            bytes[56 + 4 * i] = qRed(table[i]);
        }
        for (int y = 0; y < height; ++y) {
            uchar *row = bytes + offset + stride * (height - 1 - y);
            for (int x = 0; x < width; ++x)
                put(row, x, bitsPerPixel, pixel(x, y));
        }
        return out;
    }

    // 1-bit pixels fill from the most significant bit, so x = 3 sets bit 4, and 4-bit pixels put
    // even x in the high nibble. These two cases OR into the byte, so they only give the right
    // result on a zeroed row.
    static void put(uchar *row, int x, int bitsPerPixel, quint32 value)
    {
        switch (bitsPerPixel) {
        case 1:
            row[x / 8] |= uchar((value & 1) << (7 - x % 8));
            break;
        case 4:
            row[x / 2] |= uchar((x % 2 == 0) ? (value & 0xF) << 4 : (value & 0xF));
            break;
        case 8:
            row[x] = uchar(value);
            break;
        case 15:
        case 16:
            qToLittleEndian<quint16>(quint16(value), row + 2 * x);
            break;
        case 24:
            // Least significant byte first, so 0xFF0000 is stored as 00 00 FF, which a bitmap
            // reads as red.
            row[3 * x] = uchar(value);
            row[3 * x + 1] = uchar(value >> 8);
            row[3 * x + 2] = uchar(value >> 16);
            break;
        default:
            qToLittleEndian<quint32>(value, row + 4 * x);
            break;
        }
    }
};
