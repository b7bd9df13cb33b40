/*
 * Draws a frame as a grid of LED cells, one per pixel, enlarged by an integer zoom. setFrame keeps
 * an RGB32 copy and setZoom clamps the scale. Both resize the widget to the frame size times the
 * zoom and repaint it. Painting fills one cell per pixel on black, and pure black pixels take the
 * unlit colour.
 */
#include "programs/ui/LedPreviewView.h"

#include "programs/ui/ZoomedPagePainter.h"

#include <QPainter>

#include <algorithm>

LedPreviewView::LedPreviewView(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    setPalette(QPalette(Qt::black));
    setFixedSize(sizeHint());
}

void LedPreviewView::setFrame(const QImage &frame)
{
    // Converting to RGB32 makes pixel() return opaque 0xffRRGGBB values, so the test against
    // qRgb(0, 0, 0) in paintEvent compares like with like.
    m_frame = frame.convertToFormat(QImage::Format_RGB32);
    setFixedSize(sizeHint());
    update();
}

void LedPreviewView::setZoom(int zoom)
{
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    setFixedSize(sizeHint());
    update();
}

QSize LedPreviewView::sizeHint() const
{
    // A 64 x 32 frame at zoom 4 asks for 256 x 128, and a null frame gives an empty size.
    return m_frame.size() * m_zoom;
}

void LedPreviewView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // One pixel of black between dots once they are large enough to stay visible beside it.
    const int dot = m_zoom >= ZoomedPagePainter::kGridZoom ? m_zoom - 1 : m_zoom;
    painter.setPen(Qt::NoPen);
    for (int y = 0; y < m_frame.height(); ++y) {
        for (int x = 0; x < m_frame.width(); ++x) {
            const QRgb colour = m_frame.pixel(x, y);
            painter.setBrush(QColor(colour == qRgb(0, 0, 0) ? kUnlit : colour));
            // Where the grid zoom applies, zoom 4 puts pixel (2, 1) in the 3 x 3 cell at (8, 4),
            // so the fourth row and column stay black.
            const QRect cell(x * m_zoom, y * m_zoom, dot, dot);
            if (m_zoom >= ZoomedPagePainter::kGridZoom)
                painter.drawEllipse(cell);
            else
                painter.drawRect(cell);
        }
    }
}
