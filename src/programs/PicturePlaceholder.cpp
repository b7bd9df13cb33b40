/*
 * Supplies a fixed resource name and a 12-pixel black square with a yellow one-pixel frame and
 * both diagonals. They are drawn to coordinate 11 so that everything stays inside the square.
 */
#include "programs/PicturePlaceholder.h"

#include <QPainter>

QString PicturePlaceholder::name()
{
    return QStringLiteral("marqueelink-placeholder:picture");
}

QImage PicturePlaceholder::image()
{
    constexpr int kSide = 12;
    QImage image(kSide, kSide, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setPen(QColor(0xFF, 0xFF, 0x00));
    painter.drawRect(0, 0, kSide - 1, kSide - 1);
    painter.drawLine(0, 0, kSide - 1, kSide - 1);
    painter.drawLine(0, kSide - 1, kSide - 1, 0);
    return image;
}
