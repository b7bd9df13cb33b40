/*
 * Holds the fixed 16-colour page table and maps images onto it. toPageColours turns any image into
 * 8-bit indices into that table, calling nearestIndex once for each run of identical pixels, and
 * returns an image already in that form unchanged.
 */
#include "programs/PagePalette.h"

#include <climits>

const std::array<QRgb, PagePalette::kSize> &PagePalette::colours()
{
    static const std::array<QRgb, kSize> table = {
        qRgb(0x00, 0x00, 0x00), qRgb(0x80, 0x00, 0x00), qRgb(0x00, 0x80, 0x00), qRgb(0x80, 0x80, 0x00),
        qRgb(0x00, 0x00, 0x80), qRgb(0x80, 0x00, 0x80), qRgb(0x00, 0x80, 0x80), qRgb(0x80, 0x80, 0x80),
        qRgb(0xC0, 0xC0, 0xC0), qRgb(0xFF, 0x00, 0x00), qRgb(0x00, 0xFF, 0x00), qRgb(0xFF, 0xFF, 0x00),
        qRgb(0x00, 0x00, 0xFF), qRgb(0xFF, 0x00, 0xFF), qRgb(0x00, 0xFF, 0xFF), qRgb(0xFF, 0xFF, 0xFF),
    };
    return table;
}

QList<QRgb> PagePalette::colourTable()
{
    return QList<QRgb>(colours().begin(), colours().end());
}

int PagePalette::nearestIndex(QRgb colour)
{
    int best = 0;
    int bestDistance = INT_MAX;
    for (int i = 0; i < kSize; ++i) {
        const QRgb entry = colours()[i];
        const int dr = qRed(colour) - qRed(entry);
        const int dg = qGreen(colour) - qGreen(entry);
        const int db = qBlue(colour) - qBlue(entry);
        const int distance = dr * dr + dg * dg + db * db;
        // Strict less-than keeps the first of equal distances: (0x40, 0, 0) is 4096 from both
        // entry 0 and entry 1, so 0 wins. The largest distance, 3 × 255², fits in an int.
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

bool PagePalette::usesPageColours(const QImage &image)
{
    return image.format() == QImage::Format_Indexed8 && image.colorTable() == colourTable();
}

QImage PagePalette::toPageColours(const QImage &image)
{
    // An image already indexed with this exact table is returned as it is, without remapping.
    if (usesPageColours(image))
        return image;
    const QImage source = image.convertToFormat(QImage::Format_RGB32);
    QImage page(source.size(), QImage::Format_Indexed8);
    page.setColorTable(colourTable());
    // Pages hold few distinct colours in long runs, so remembering the last match saves most
    // of the searches.
    QRgb lastColour = qRgb(0, 0, 0);
    int lastIndex = 0;
    for (int y = 0; y < source.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        uchar *out = page.scanLine(y);
        for (int x = 0; x < source.width(); ++x) {
            // Alpha is forced opaque so that pixels differing only in that byte share one cached
            // match.
            const QRgb colour = in[x] | 0xFF000000u;
            if (colour != lastColour) {
                lastColour = colour;
                lastIndex = nearestIndex(colour);
            }
            out[x] = static_cast<uchar>(lastIndex);
        }
    }
    return page;
}
