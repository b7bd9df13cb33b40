/*
 * Shows the LED text edit inside a scroll area, enlarged by a whole-number zoom, with a zoom box
 * and a dot grid box beside it. Until chooseZoom runs, from the box or from Ctrl and the wheel,
 * showPage and every resize take fittingZoom; after that the edit's zoom stays. Wheel events over
 * the page are redirected to this canvas, and each resize of the edit's area or move of its caret
 * scrolls so that the caret stays in view.
 */
#include "programs/ui/EditorCanvas.h"

#include "programs/ui/LedTextEdit.h"
#include "programs/ui/ZoomedPagePainter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// Counted in page pixels and scaled by the zoom: at zoom 4 the caret keeps 32 widget pixels of
// room on each side.
constexpr int kPixelsAroundCaret = 8;

} // namespace

EditorCanvas::EditorCanvas(LedTextEdit *edit, QWidget *parent)
    : QScrollArea(parent)
    , m_edit(edit)
    , m_zoomBox(new QComboBox)
    , m_gridBox(new QCheckBox(QStringLiteral("点阵网格")))
{
    setObjectName(QStringLiteral("scb_edit"));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWidget(m_edit);

    m_zoomBox->setObjectName(QStringLiteral("cmb_zoom"));
    m_zoomBox->setToolTip(QStringLiteral("显示比例 (Ctrl+滚轮)"));
    // Each item carries its zoom as data, so applyZoom finds the item by value, not by position.
    for (int zoom = LedTextEdit::kMinZoom; zoom <= LedTextEdit::kMaxZoom; ++zoom)
        m_zoomBox->addItem(QStringLiteral("%1 倍").arg(zoom), zoom);
    m_gridBox->setObjectName(QStringLiteral("chk_dotgrid"));
    m_gridBox->setToolTip(QStringLiteral("放大 %1 倍及以上时显示").arg(ZoomedPagePainter::kGridZoom));

    // activated comes only from the operator's choice, not from the setCurrentIndex in applyZoom,
    // so only a pick in the box marks the zoom as chosen.
    connect(m_zoomBox, &QComboBox::activated, this, [this] { chooseZoom(m_zoomBox->currentData().toInt()); });
    connect(m_gridBox, &QCheckBox::toggled, m_edit, &LedTextEdit::setDotGrid);
    // The wheel over the page scrolls or zooms the canvas: the text edit's own Ctrl+wheel would change
    // the document's font size.
    m_edit->viewport()->installEventFilter(this);
    connect(m_edit, &LedTextEdit::areaResized, this, &EditorCanvas::keepCaretInView);
    connect(m_edit, &QTextEdit::cursorPositionChanged, this, &EditorCanvas::keepCaretInView);
}

void EditorCanvas::showPage(const QSize &size)
{
    m_edit->setPageSize(size);
    // A chosen zoom is kept for a new page size; otherwise the new page gets the largest zoom that
    // fits.
    applyZoom(m_zoomChosen ? m_edit->zoom() : fittingZoom());
}

void EditorCanvas::chooseZoom(int zoom)
{
    m_zoomChosen = true;
    applyZoom(zoom);
}

int EditorCanvas::fittingZoom() const
{
    const QSize page = m_edit->pageSize();
    const int frame = 2 * m_edit->frameWidth();
    // Tries from the largest zoom downwards and stops at the first that fits both ways, counting
    // the edit's frame on both sides. For example, a page 128 pixels wide with a frame of 2 in a
    // 600-pixel viewport needs 642 at zoom 5 and 514 at zoom 4, so 4 is taken. kMinZoom is
    // returned even when the page does not fit at it.
    int zoom = LedTextEdit::kMaxZoom;
    while (
        zoom > LedTextEdit::kMinZoom
        && (page.width() * zoom + frame > viewport()->width() || page.height() * zoom + frame > viewport()->height()))
        --zoom;
    return zoom;
}

void EditorCanvas::applyZoom(int zoom)
{
    m_edit->setZoom(zoom);
    // The box is set to the zoom the edit reports after setZoom, not to the requested value.
    m_zoomBox->setCurrentIndex(m_zoomBox->findData(m_edit->zoom()));
}

void EditorCanvas::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    if (!m_zoomChosen)
        applyZoom(fittingZoom());
}

void EditorCanvas::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QScrollArea::wheelEvent(event);
        return;
    }
    // Integer division by 120 per notch: -240 gives two steps down, and the small deltas of a
    // touchpad give 0 and are ignored.
    const int steps = event->angleDelta().y() / QWheelEvent::DefaultDeltasPerStep;
    if (steps != 0)
        chooseZoom(m_edit->zoom() + steps);
    // Accepted even when the step count is 0, so a Ctrl+wheel event never scrolls the canvas.
    event->accept();
}

bool EditorCanvas::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit->viewport() && event->type() == QEvent::Wheel) {
        // Returning true keeps the text edit from handling the wheel event itself.
        wheelEvent(static_cast<QWheelEvent *>(event));
        return true;
    }
    return QScrollArea::eventFilter(watched, event);
}

// A few page pixels around the caret stay in view too, so that near the page's edge the view goes
// right to the edge.
void EditorCanvas::keepCaretInView()
{
    const QRect caret = m_edit->shownCaret();
    const int around = kPixelsAroundCaret * m_edit->zoom();
    ensureVisible(caret.center().x(), caret.center().y(), caret.width() / 2 + around, caret.height() / 2 + around);
}
