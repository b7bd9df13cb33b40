#pragma once

#include <QByteArray>
#include <QImage>

// Packs the pixels of a page into the controller's colour planes: per row and per 8 pixels two
// bytes, bit 7 the leftmost pixel, 0 meaning lit. A pixel's red is on at a red component of 128
// or more, its green likewise; blue is ignored.
class ColourPlanePacker final
{
public:
    // Packs rows x width pixels of canvas (starting at its top-left) into array, replacing its
    // content, and sets count to the bytes produced. The width is padded on the left by
    // leftOffset mod alignment and on the right up to a multiple of alignment with black pixels;
    // pixels beyond the canvas are black. colourOrder and colourCount pick each pixel's code (with
    // 2 and 1, the values the system uses, the green byte comes first). Answers false, with an
    // empty array and count 0, for a non-positive alignment or negative sizes.
    static bool PackColourPlanes(const QImage &canvas, QByteArray &array, int &count, int alignment, int colourOrder,
                                 int colourCount, int rows, int width, int leftOffset);

    // The two-bit code of a pixel for a colour count and order.
    static int pixelCode(QRgb colour, int colourOrder, int colourCount);

    // Largest array produced; bounds what a caller's sizes may ask for.
    static constexpr qint64 kMaxBytes = 64 * 1024 * 1024;
};
