#pragma once

#include <QByteArray>
#include <QImage>

// Turns display data (per row and per 8 pixels a green byte then a red byte, bit 7 leftmost,
// 0 lit) back into a picture: red, green, yellow where both are lit, black where none. The one
// reading of those bytes, shared by the simulated displays and the console's LED preview.
namespace DisplayDataImage {

// A null image when the data is shorter than width / 8 * 2 * height bytes or the width is no
// multiple of 8.
QImage decode(const QByteArray &data, int width, int height);

} // namespace DisplayDataImage
