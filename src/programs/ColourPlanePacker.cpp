/*
 * Turns a page image into the controller's two bit planes. PackColourPlanes pads the row width,
 * brings the canvas to Indexed8 or RGB32, maps colours to two-bit codes through pixelCode (once
 * per table entry when indexed), fills a padded row of codes through rowCodes and splits every 8
 * codes into a high and a low byte.
 */
#include "programs/ColourPlanePacker.h"

#include <vector>

namespace {

// Codes of the canvas pixels of one row, black outside the canvas.
void rowCodes(const QImage &canvas, const std::vector<uchar> &indexCodes, int y, int width, int colourOrder,
              int colourCount, uchar *codes)
{
    // Rows below the canvas and columns past its right edge get no pixels, and the fill after the
    // loops leaves them 0, black.
    const int inside = (y < canvas.height()) ? std::min(width, canvas.width()) : 0;
    if (canvas.format() == QImage::Format_Indexed8) {
        const uchar *in = inside > 0 ? canvas.constScanLine(y) : nullptr;
        for (int x = 0; x < inside; ++x)
            codes[x] = in[x] < indexCodes.size() ? indexCodes[in[x]] : 0;
    } else {
        const auto *in = inside > 0 ? reinterpret_cast<const QRgb *>(canvas.constScanLine(y)) : nullptr;
        for (int x = 0; x < inside; ++x)
            codes[x] = static_cast<uchar>(ColourPlanePacker::pixelCode(in[x], colourOrder, colourCount));
    }
    std::fill(codes + inside, codes + width, uchar(0));
}

} // namespace

int ColourPlanePacker::pixelCode(QRgb colour, int colourOrder, int colourCount)
{
    const bool red = qRed(colour) >= 128;
    const bool green = qGreen(colour) >= 128;
    // Yellow and black keep their codes for any order; with count 2, order 1 gives red 1 and green
    // 2, order 2 the reverse.
    if (red && green)
        return 3;
    if (!red && !green)
        return 0;
    if (colourCount == 2 && colourOrder == 1)
        return red ? 1 : 2;
    if (colourCount == 2 && colourOrder == 2)
        return red ? 2 : 1;
    return 2;
}

bool ColourPlanePacker::PackColourPlanes(const QImage &canvas, QByteArray &array, int &count, int alignment,
                                         int colourOrder, int colourCount, int rows, int width, int leftOffset)
{
    array.clear();
    count = 0;
    if (alignment <= 0 || rows < 0 || width < 0 || leftOffset < 0)
        return false;

    // With alignment 16, width 10 and offset 20: remainder 14, right pad 2, left pad 4, 16 padded
    // pixels, 2 groups, 4 bytes per row.
    const qint64 remainder = (qint64(width) + leftOffset) % alignment;
    const qint64 rightPad = remainder != 0 ? alignment - remainder : 0;
    const qint64 leftPad = leftOffset % alignment;
    const qint64 paddedWidth = leftPad + width + rightPad;
    const qint64 groups = paddedWidth / 8;
    if (qint64(rows) * groups * 2 > kMaxBytes)
        return false;

    // Other formats are converted so each scan line reads as one byte or one QRgb per pixel; an
    // RGB32 image has an empty colour table.
    QImage source = canvas;
    if (source.format() != QImage::Format_Indexed8 && source.format() != QImage::Format_RGB32)
        source = source.convertToFormat(QImage::Format_RGB32);
    std::vector<uchar> indexCodes;
    for (const QRgb colour : source.colorTable())
        indexCodes.push_back(static_cast<uchar>(pixelCode(colour, colourOrder, colourCount)));

    array.resize(rows * groups * 2);
    auto *out = reinterpret_cast<uchar *>(array.data());
    // Codes of one padded row: left pad, the canvas pixels, right pad.
    std::vector<uchar> codes(static_cast<size_t>(groups * 8), 0);
    for (int y = 0; y < rows; ++y) {
        std::fill(codes.begin(), codes.end(), uchar(0));
        // The width passed is clipped so the codes never run past the padded row.
        if (leftPad < qint64(codes.size()))
            rowCodes(source, indexCodes, y, static_cast<int>(std::min<qint64>(width, groups * 8 - leftPad)),
                     colourOrder, colourCount, codes.data() + leftPad);
        for (qint64 j = 0; j < groups; ++j) {
            uchar high = 0;
            uchar low = 0;
            for (int i = 0; i < 8; ++i) {
                const uchar t = codes[8 * j + i];
                high |= static_cast<uchar>(((t >> 1) & 1) << (7 - i));
                low |= static_cast<uchar>((t & 1) << (7 - i));
            }
            *out++ = static_cast<uchar>(~high);
            *out++ = static_cast<uchar>(~low);
        }
    }
    count = static_cast<int>(array.size());
    return true;
}
