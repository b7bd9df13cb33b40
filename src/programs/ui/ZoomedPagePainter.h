#pragma once

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QSize>

class QPainter;
class QTextDocument;

// Draws the editing area: the document at 1:1 into an image, which is then shown enlarged without
// smoothing, so that each page pixel stays a square of one colour, as an LED dot.
namespace ZoomedPagePainter {

// The area's pixels at 1:1 on black, with the caret and selection of context.
QImage drawArea(QTextDocument &document, const QSize &area, const QAbstractTextDocumentLayout::PaintContext &context);
// Shows area enlarged by zoom at the painter's origin: the part beyond the page dimmed, and with
// grid, dark lines between the dots once they are large enough to leave room for them.
void show(QPainter &painter, const QImage &area, const QSize &page, int zoom, bool grid);

// The smallest zoom at which the dot grid is drawn.
inline constexpr int kGridZoom = 3;

} // namespace ZoomedPagePainter
