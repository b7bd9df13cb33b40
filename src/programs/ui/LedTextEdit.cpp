#include "programs/ui/LedTextEdit.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextFrame>

namespace {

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
}

void LedTextEdit::setPageBlack()
{
    QTextFrameFormat root = document()->rootFrame()->frameFormat();
    if (root.background() == QBrush(Qt::black))
        return;
    root.setBackground(Qt::black);
    document()->rootFrame()->setFrameFormat(root);
}

void LedTextEdit::setPageMargin(Margin margin, int pixels)
{
    QTextFrameFormat root = document()->rootFrame()->frameFormat();
    switch (margin) {
    case Margin::Left: root.setLeftMargin(pixels); break;
    case Margin::Top: root.setTopMargin(pixels); break;
    case Margin::Right: root.setRightMargin(pixels); break;
    case Margin::Bottom: root.setBottomMargin(pixels); break;
    }
    document()->rootFrame()->setFrameFormat(root);
}

int LedTextEdit::pageMargin(Margin margin) const
{
    const QTextFrameFormat root = document()->rootFrame()->frameFormat();
    switch (margin) {
    case Margin::Left: return int(root.leftMargin());
    case Margin::Top: return int(root.topMargin());
    case Margin::Right: return int(root.rightMargin());
    case Margin::Bottom: return int(root.bottomMargin());
    }
    return 0;
}

bool LedTextEdit::event(QEvent *event)
{
    // Undo and redo go through the editor so that its menu captions follow them.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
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
    m_history->setNextKind(kindOfKey(event));
    QTextEdit::keyPressEvent(event);
}

void LedTextEdit::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        QTextCursor cursor = textCursor();
        cursor.clearSelection();
        setTextCursor(cursor);
        return;
    }
    QTextEdit::mousePressEvent(event);
    emit clicked();
}

void LedTextEdit::insertFromMimeData(const QMimeData *source)
{
    m_history->setNextKind(UndoHistory::Kind::Insert);
    QTextEdit::insertFromMimeData(source);
}
