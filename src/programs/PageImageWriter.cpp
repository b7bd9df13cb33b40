/*
 * Encodes an image as an uncompressed 4-bit bitmap. The image is first mapped onto the page
 * palette as 8-bit indices. Then a 14-byte file header, a 40-byte info header, the 16-entry colour
 * table and the packed pixel rows are written into one zero-filled buffer, which write() hands to
 * AtomicFile.
 */
#include "programs/PageImageWriter.h"

#include "documents/AtomicFile.h"
#include "programs/PagePalette.h"

#include <QtEndian>

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kColourTableSize = PagePalette::kSize * 4;
// Pixels start after 14 + 40 + 16 × 4 = 118 bytes.
constexpr int kPixelOffset = kFileHeaderSize + kInfoHeaderSize + kColourTableSize;

void put16(QByteArray &out, int at, quint16 value)
{
    qToLittleEndian(value, out.data() + at);
}

void put32(QByteArray &out, int at, quint32 value)
{
    qToLittleEndian(value, out.data() + at);
}

} // namespace

QByteArray PageImageWriter::encode(const QImage &image)
{
    const QImage page = PagePalette::toPageColours(image);
    const int width = page.width();
    const int height = page.height();
    // Two pixels go in each byte, and each row is padded to a multiple of 4 bytes: width 160 gives
    // 80 bytes, and width 5 gives 3 bytes padded to 4.
    const int stride = ((width + 1) / 2 + 3) / 4 * 4;
    const int pixelBytes = stride * height;

    // Zero filling leaves the compression field, the unwritten header fields and each colour
    // entry's fourth byte at zero. It also lets the nibbles below be or-ed in.
    QByteArray out(kPixelOffset + pixelBytes, '\0');
    out[0] = 'B';
    out[1] = 'M';
    put32(out, 2, static_cast<quint32>(out.size()));
    put32(out, 10, kPixelOffset);

    put32(out, 14, kInfoHeaderSize);
    put32(out, 18, static_cast<quint32>(width));
    put32(out, 22, static_cast<quint32>(height));
    put16(out, 26, 1);
    put16(out, 28, 4);
    put32(out, 34, static_cast<quint32>(pixelBytes));
    put32(out, 46, PagePalette::kSize);

    for (int i = 0; i < PagePalette::kSize; ++i) {
        const QRgb colour = PagePalette::colours()[i];
        char *entry = out.data() + kFileHeaderSize + kInfoHeaderSize + 4 * i;
        entry[0] = static_cast<char>(qBlue(colour));
        entry[1] = static_cast<char>(qGreen(colour));
        entry[2] = static_cast<char>(qRed(colour));
    }

    // Rows are stored bottom row first; the left pixel of each pair is the high nibble.
    for (int y = 0; y < height; ++y) {
        const uchar *in = page.constScanLine(y);
        auto *row = reinterpret_cast<uchar *>(out.data() + kPixelOffset + stride * (height - 1 - y));
        for (int x = 0; x < width; ++x) {
            const uchar index = in[x] & 0x0F;
            row[x / 2] |= (x % 2 == 0) ? static_cast<uchar>(index << 4) : index;
        }
    }
    return out;
}

bool PageImageWriter::write(const QImage &image, const QString &path)
{
    return AtomicFile::write(path, encode(image));
}
