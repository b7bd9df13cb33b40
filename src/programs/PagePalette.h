#pragma once

#include <QImage>
#include <QList>
#include <QRgb>

#include <array>

// The fixed 16-colour table of every page image, and the mapping of any colour onto it. The
// display lights red and green; this table is what the renderer writes and the converter reads.
class PagePalette final
{
public:
    static constexpr int kSize = 16;

    static const std::array<QRgb, kSize> &colours();
    static QList<QRgb> colourTable();

    // Index of the nearest table entry by squared RGB distance; the lowest index wins a tie.
    static int nearestIndex(QRgb colour);

    // The image with every pixel replaced by its nearest table entry: an 8-bit indexed image
    // whose colour table is exactly the fixed one.
    static QImage toPageColours(const QImage &image);

    // True when the image is already indexed with exactly the fixed table.
    static bool usesPageColours(const QImage &image);
};
