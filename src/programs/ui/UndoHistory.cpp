/*
 * Keeps a list of action kinds beside a QTextDocument's undo stack so that the menu captions can
 * name the step Undo or Redo would reverse. The document's undoCommandAdded signal drives
 * stepAdded. The owner must call undone, redone and reset itself after undoing, redoing or
 * clearing the document, or m_done drifts from the stack's real position. Callers set the kind
 * through setNextKind just before an edit, and every change emits changed so the captions can be
 * refreshed.
 */
#include "programs/ui/UndoHistory.h"

#include <QTextDocument>

UndoHistory::UndoHistory(QTextDocument *document)
    : QObject(document)
{
    connect(document, &QTextDocument::undoCommandAdded, this, &UndoHistory::stepAdded);
}

QString UndoHistory::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Delete:
        return QStringLiteral("删除");
    case Kind::Insert:
        return QStringLiteral("插入");
    case Kind::ParagraphChange:
        return QStringLiteral("段落修改");
    case Kind::MiscTyping:
        return QStringLiteral("编辑");
    case Kind::InsertPageBreak:
        return QStringLiteral("分页符");
    case Kind::RemovePageBreak:
        return QStringLiteral("删除分页符");
    case Kind::Typing:
        return QStringLiteral("输入");
    case Kind::TagChange:
        return QStringLiteral("标记修改");
    case Kind::TextStyleChange:
        return QStringLiteral("改变文字样式");
    case Kind::AddCheckpoint:
        return QStringLiteral("插入检查点");
    case Kind::RemoveCheckpoint:
        return QStringLiteral("删除检查点");
    case Kind::ModifyCheckpoint:
        return QStringLiteral("编辑检查点");
    case Kind::ModifyItem:
        return QStringLiteral("修改");
    case Kind::ListChange:
        return QStringLiteral("项目符号");
    case Kind::None:
        break;
    }
    return {};
}

void UndoHistory::setNextKind(Kind kind)
{
    m_next = kind;
}

void UndoHistory::stepAdded()
{
    // Kinds past m_done belong to undone steps and are dropped before the new kind is appended.
    // With [Typing, Delete, Insert] and m_done 1, a new step leaves [Typing, new kind] and m_done
    // 2.
    m_kinds.resize(m_done);
    m_kinds.append(m_next);
    m_done = m_kinds.size();
    m_next = Kind::MiscTyping;
    emit changed();
}

void UndoHistory::undone()
{
    if (m_done > 0)
        --m_done;
    emit changed();
}

void UndoHistory::redone()
{
    if (m_done < m_kinds.size())
        ++m_done;
    emit changed();
}

void UndoHistory::reset()
{
    m_kinds.clear();
    m_done = 0;
    m_next = Kind::MiscTyping;
    emit changed();
}

// Until the document's first change the items keep the captions they open with.
QString UndoHistory::undoCaption() const
{
    if (m_kinds.isEmpty())
        return QString::fromUtf8(kOpeningUndoCaption);
    // When steps are recorded but none is left to undo, kindName(None) gives an empty name, so the
    // caption is the prefix alone.
    return QStringLiteral("撤消 ") + kindName(canUndo() ? m_kinds[m_done - 1] : Kind::None);
}

QString UndoHistory::redoCaption() const
{
    if (m_kinds.isEmpty())
        return QString::fromUtf8(kOpeningRedoCaption);
    return QStringLiteral("重复 ") + kindName(canRedo() ? m_kinds[m_done] : Kind::None);
}
