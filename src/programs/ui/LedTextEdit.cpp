/*
 * Keeps a QTextEdit's document laid out at page size while showing it enlarged. The widget fixes
 * its own size to the shown area times the zoom, plus the frame, and paints by rendering the
 * document through ZoomedPagePainter instead of the base painting. Pointer and drop events are
 * rebuilt with positions divided by the zoom before the base class sees them, and caret rectangles
 * for input methods are scaled the other way. The caret blinks on its own timer: it restarts on
 * each cursor move and focus-in and stops on focus-out. Keys and pastes tell the UndoHistory which
 * kind of step comes next, and undo and redo keys become signals.
 */
#include "programs/ui/LedTextEdit.h"

#include "programs/ui/ZoomedPagePainter.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextFrame>

#include <algorithm>
#include <cmath>

namespace {

// The checks run in this order. Cut, Backspace and Delete count as deleting, and paste as
// inserting. A key whose text starts with a printable character counts as typing. Anything else,
// such as Enter, Tab or arrows, counts as misc typing.
UndoHistory::Kind kindOfKey(const QKeyEvent *key)
{
    if (key->matches(QKeySequence::Cut) || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)
        return UndoHistory::Kind::Delete;
    if (key->matches(QKeySequence::Paste))
        return UndoHistory::Kind::Insert;
    if (!key->text().isEmpty() && key->text().at(0).isPrint())
        return UndoHistory::Kind::Typing;
    return UndoHistory::Kind::MiscTyping;
}

} // namespace

LedTextEdit::LedTextEdit(QWidget *parent)
    : QTextEdit(parent)
    , m_history(new UndoHistory(document()))
{
    setContextMenuPolicy(Qt::NoContextMenu);
    QPalette page = palette();
    page.setColor(QPalette::Base, Qt::black);
    page.setColor(QPalette::Text, Qt::red);
    setPalette(page);
    // The area always shows the whole document, so the edit itself never scrolls; the window around
    // it does.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Any change in the laid-out document size refits the widget, so the area grows as text
    // reaches past the page.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &LedTextEdit::fitToArea);
    connect(this, &QTextEdit::cursorPositionChanged, this, &LedTextEdit::restartCaret);
    // paintEvent redraws the whole shown area as one image, so selection and content changes
    // repaint the entire viewport.
    connect(this, &QTextEdit::selectionChanged, viewport(), qOverload<>(&QWidget::update));
    connect(document(), &QTextDocument::contentsChanged, viewport(), qOverload<>(&QWidget::update));
    const int flash = QApplication::cursorFlashTime();
    // Half the system flash time per toggle gives one on-off cycle per flash time. A flash time of
    // 0 or less leaves the interval at 0, which restartCaret treats as no blinking, so the caret
    // simply stays on.
    m_caretBlink.setInterval(flash > 0 ? flash / 2 : 0);
    connect(&m_caretBlink, &QTimer::timeout, this, [this] {
        m_caretOn = !m_caretOn;
        viewport()->update();
    });
}

void LedTextEdit::setPageBlack()
{
    QTextFrameFormat root = document()->rootFrame()->frameFormat();
    // An already black page returns here without writing the frame format again.
    if (root.background() == QBrush(Qt::black))
        return;
    root.setBackground(Qt::black);
    document()->rootFrame()->setFrameFormat(root);
}

void LedTextEdit::setPageMargin(Margin margin, int pixels)
{
    QTextFrameFormat root = document()->rootFrame()->frameFormat();
    switch (margin) {
    case Margin::Left:
        root.setLeftMargin(pixels);
        break;
    case Margin::Top:
        root.setTopMargin(pixels);
        break;
    case Margin::Right:
        root.setRightMargin(pixels);
        break;
    case Margin::Bottom:
        root.setBottomMargin(pixels);
        break;
    }
    // The margin is changed on a copy, so the copy has to be written back to reach the document.
    document()->rootFrame()->setFrameFormat(root);
}

int LedTextEdit::pageMargin(Margin margin) const
{
    const QTextFrameFormat root = document()->rootFrame()->frameFormat();
    switch (margin) {
    case Margin::Left:
        return int(root.leftMargin());
    case Margin::Top:
        return int(root.topMargin());
    case Margin::Right:
        return int(root.rightMargin());
    case Margin::Bottom:
        return int(root.bottomMargin());
    }
    return 0;
}

void LedTextEdit::setPageSize(const QSize &size)
{
    m_pageSize = size;
    // Fixed-pixel wrapping lays the text out to the page width, not to the zoomed widget width.
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setLineWrapColumnOrWidth(size.width());
    fitToArea();
}

void LedTextEdit::setZoom(int zoom)
{
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    fitToArea();
}

void LedTextEdit::setDotGrid(bool on)
{
    m_dotGrid = on;
    viewport()->update();
}

QSize LedTextEdit::shownArea() const
{
    const QSizeF document = this->document()->size();
    // A 128 x 32 page holding a document 140.2 wide and 20 high shows 141 x 32.
    return m_pageSize.expandedTo(QSize(int(std::ceil(document.width())), int(std::ceil(document.height()))));
}

void LedTextEdit::fitToArea()
{
    // At zoom 3, a 141 x 32 area with a 1-pixel frame needs 425 x 98.
    const int frame = 2 * frameWidth();
    const QSize size = shownArea() * m_zoom + QSize(frame, frame);
    if (size != this->size())
        setFixedSize(size);
    viewport()->update();
    // areaResized is emitted on every call, even when the size did not change.
    emit areaResized();
}

QPoint LedTextEdit::pagePoint(const QPointF &viewportPoint) const
{
    // Flooring keeps points left of or above the page on negative pixels: at zoom 4, x = -1 gives
    // -1 rather than 0, and x = 7 gives 1.
    return QPoint(int(std::floor(viewportPoint.x() / m_zoom)), int(std::floor(viewportPoint.y() / m_zoom)));
}

QRect LedTextEdit::shownCaret() const
{
    const QRect caret = cursorRect();
    // cursorRect is at 1:1, so it is scaled and then moved by the viewport's offset into widget
    // coordinates.
    return QRect(caret.topLeft() * m_zoom, caret.size() * m_zoom).translated(viewport()->pos());
}

// Input methods place their candidate window at the caret the operator sees.
QVariant LedTextEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const QVariant value = QTextEdit::inputMethodQuery(query);
    if (query != Qt::ImCursorRectangle && query != Qt::ImAnchorRectangle)
        return value;
    // The viewport offset is taken off before scaling and put back afterwards, so only the page
    // part is enlarged.
    const QRectF onPage = value.toRectF().translated(-viewport()->pos());
    return QRectF(onPage.topLeft() * m_zoom, onPage.size() * m_zoom).translated(viewport()->pos());
}

bool LedTextEdit::event(QEvent *event)
{
    // Undo and redo go through the editor so that its menu captions follow them.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Accepting the override stops a matching application shortcut from taking the key, so the
        // key arrives in keyPressEvent.
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
            event->accept();
            return true;
        }
    }
    return QTextEdit::event(event);
}

void LedTextEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Undo)) {
        emit undoRequested();
        return;
    }
    if (event->matches(QKeySequence::Redo)) {
        emit redoRequested();
        return;
    }
    // The kind is set before the base class edits, so the undo step that edit makes carries it.
    m_history->setNextKind(kindOfKey(event));
    QTextEdit::keyPressEvent(event);
}

// The text edit works on the page at 1:1: every pointer position it sees is a page position.
QMouseEvent LedTextEdit::onPage(const QMouseEvent *event) const
{
    // Only the local position is scaled; scene and global positions stay as they were. At zoom 2,
    // a press at (10, 7) reaches the base class at (5, 3.5).
    return QMouseEvent(event->type(), event->position() / m_zoom, event->scenePosition(), event->globalPosition(),
                       event->button(), event->buttons(), event->modifiers(), event->pointingDevice());
}

void LedTextEdit::mousePressEvent(QMouseEvent *event)
{
    // A right click only drops the selection and leaves the caret where it was; no clicked signal
    // follows.
    if (event->button() == Qt::RightButton) {
        QTextCursor cursor = textCursor();
        cursor.clearSelection();
        setTextCursor(cursor);
        return;
    }
    passOnPage(event, [this](QMouseEvent *page) { QTextEdit::mousePressEvent(page); });
    emit clicked();
}

void LedTextEdit::mouseMoveEvent(QMouseEvent *event)
{
    passOnPage(event, [this](QMouseEvent *page) { QTextEdit::mouseMoveEvent(page); });
}

void LedTextEdit::mouseReleaseEvent(QMouseEvent *event)
{
    passOnPage(event, [this](QMouseEvent *page) { QTextEdit::mouseReleaseEvent(page); });
}

void LedTextEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    passOnPage(event, [this](QMouseEvent *page) { QTextEdit::mouseDoubleClickEvent(page); });
}

void LedTextEdit::dragMoveEvent(QDragMoveEvent *event)
{
    dropOnPage(event, [this](QDragMoveEvent *page) { QTextEdit::dragMoveEvent(page); });
}

void LedTextEdit::dropEvent(QDropEvent *event)
{
    dropOnPage(event, [this](QDropEvent *page) { QTextEdit::dropEvent(page); });
}

void LedTextEdit::passOnPage(QMouseEvent *event, const std::function<void(QMouseEvent *)> &handle)
{
    QMouseEvent page = onPage(event);
    handle(&page);
    // The base class's acceptance is copied back, so the real event propagates as the page event
    // would have.
    event->setAccepted(page.isAccepted());
}

template <typename DropEvent, typename Handle> void LedTextEdit::dropOnPage(DropEvent *event, const Handle &handle)
{
    // Unlike pointer events, drop positions are rounded down to whole page pixels through
    // pagePoint.
    DropEvent page(pagePoint(event->position()), event->possibleActions(), event->mimeData(), event->buttons(),
                   event->modifiers());
    handle(&page);
    // Both the chosen drop action and the acceptance go back to the real event, so the drag source
    // learns the outcome.
    event->setDropAction(page.dropAction());
    event->setAccepted(page.isAccepted());
}

void LedTextEdit::paintEvent(QPaintEvent *)
{
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    const QSize area = shownArea();
    context.clip = QRectF(QPointF(0, 0), area);
    // A position of -1 hides the caret. The caret shows only during the on half of a blink, with
    // focus, and in an editable edit.
    context.cursorPosition = m_caretOn && hasFocus() && !isReadOnly() ? textCursor().position() : -1;
    if (textCursor().hasSelection()) {
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = textCursor();
        selection.format.setBackground(palette().brush(QPalette::Highlight));
        selection.format.setForeground(palette().brush(QPalette::HighlightedText));
        context.selections.append(selection);
    }
    // The document is drawn into a 1:1 image of the shown area, which ZoomedPagePainter then
    // enlarges onto the viewport; the base painting is never called.
    const QImage shown = ZoomedPagePainter::drawArea(*document(), area, context);
    QPainter painter(viewport());
    ZoomedPagePainter::show(painter, shown, m_pageSize, m_zoom, m_dotGrid);
}

void LedTextEdit::scrollContentsBy(int, int)
{
    // The scroll bars are off, and the base viewport scroll is not done, so a scroll only asks for
    // a repaint.
    viewport()->update();
}

void LedTextEdit::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    restartCaret();
}

void LedTextEdit::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    // On focus loss the caret is stopped in its off state, so it cannot be left shown.
    m_caretBlink.stop();
    m_caretOn = false;
    viewport()->update();
}

void LedTextEdit::restartCaret()
{
    // Each cursor move shows the caret at once; start() on a running timer begins a fresh full
    // period.
    m_caretOn = true;
    if (hasFocus() && m_caretBlink.interval() > 0)
        m_caretBlink.start();
    viewport()->update();
}

void LedTextEdit::insertFromMimeData(const QMimeData *source)
{
    // Drops and other mime-data inserts count as inserting, like a paste.
    m_history->setNextKind(UndoHistory::Kind::Insert);
    QTextEdit::insertFromMimeData(source);
}
