/*
 * Paints the document once at 1:1 into an RGB image, and show then scales the image that drawArea
 * returned by an integer zoom onto the target painter.
 */
#include "programs/ui/ZoomedPagePainter.h"

#include <QPainter>
#include <QRegion>
#include <QTextDocument>

namespace {

const QColor kBeyondPage(128, 128, 128, 96);
const QColor kGridLine(48, 48, 48);

} // namespace

namespace ZoomedPagePainter {

QImage drawArea(QTextDocument &document, const QSize &area, const QAbstractTextDocumentLayout::PaintContext &context)
{
    QImage image(area, QImage::Format_RGB32);
    // The black fill shows wherever the layout draws nothing.
    image.fill(Qt::black);
    QPainter painter(&image);
    document.documentLayout()->draw(&painter, context);
    return image;
}

void show(QPainter &painter, const QImage &area, const QSize &page, int zoom, bool grid)
{
    // Without smoothing, each source pixel becomes a plain zoom-by-zoom block.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect shown(QPoint(0, 0), area.size() * zoom);
    painter.drawImage(shown, area);
    const QRegion beyond = QRegion(shown) - QRegion(QRect(QPoint(0, 0), page * zoom));
    for (const QRect &part : beyond)
        painter.fillRect(part, kBeyondPage);
    if (!grid || zoom < kGridZoom)
        return;
    painter.setPen(kGridLine);
    // Lines fall on the last pixel of each block. At zoom 4, x is 3, 7, 11 and so on, which leaves
    // each dot a 3-pixel face.
    for (int x = zoom - 1; x < shown.width(); x += zoom)
        painter.drawLine(x, 0, x, shown.height() - 1);
    for (int y = zoom - 1; y < shown.height(); y += zoom)
        painter.drawLine(0, y, shown.width() - 1, y);
}

} // namespace ZoomedPagePainter
