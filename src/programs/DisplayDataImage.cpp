/*
 * Unpacks display data row by row into an RGB32 image: each 8-pixel group of a row is a green byte
 * then a red byte, and each cleared bit lights its colour at full strength.
 */
#include "programs/DisplayDataImage.h"

namespace DisplayDataImage {

QImage decode(const QByteArray &data, int width, int height)
{
    // Width 160 needs 160 / 4 = 40 bytes per row, so 112 rows need 4480 bytes.
    if (width <= 0 || height <= 0 || width % 8 != 0 || data.size() < static_cast<qsizetype>(width) / 4 * height)
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
    const int groups = width / 8;
    for (int y = 0; y < height; ++y) {
        for (int group = 0; group < groups; ++group) {
            const unsigned green = bytes[(y * groups + group) * 2];
            const unsigned red = bytes[(y * groups + group) * 2 + 1];
            for (int bit = 0; bit < 8; ++bit) {
                const unsigned mask = 0x80u >> bit;
                const int r = (red & mask) == 0 ? 255 : 0;
                const int g = (green & mask) == 0 ? 255 : 0;
                image.setPixel(group * 8 + bit, y, qRgb(r, g, 0));
            }
        }
    }
    return image;
}

} // namespace DisplayDataImage
