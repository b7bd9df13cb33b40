#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QTextDocument;

// Remembers what kind of action each undo step of a document was, so that the Edit menu can name
// the step Undo and Redo would reverse.
class UndoHistory final : public QObject
{
    Q_OBJECT

public:
    enum class Kind {
        None,
        Delete,
        Insert,
        ParagraphChange,
        MiscTyping,
        InsertPageBreak,
        RemovePageBreak,
        Typing,
        TagChange,
        TextStyleChange,
        AddCheckpoint,
        RemoveCheckpoint,
        ModifyCheckpoint,
        ModifyItem,
        ListChange,
    };

    // The Undo and Redo items' captions before the document's first change.
    static constexpr const char *kOpeningUndoCaption = "撤销键入";
    static constexpr const char *kOpeningRedoCaption = "重复键入";

    explicit UndoHistory(QTextDocument *document);

    static QString kindName(Kind kind);

    // The kind of the next step the document adds; later steps are miscellaneous typing again.
    void setNextKind(Kind kind);
    void undone();
    void redone();
    // Forgets every step, as when the document's undo stack is cleared.
    void reset();

    bool canUndo() const { return m_done > 0; }
    bool canRedo() const { return m_done < m_kinds.size(); }
    QString undoCaption() const;
    QString redoCaption() const;

signals:
    void changed();

private:
    void stepAdded();

    QList<Kind> m_kinds;
    qsizetype m_done = 0;
    Kind m_next = Kind::MiscTyping;
};
