#pragma once

#include "programs/ui/UndoHistory.h"

#include <QTextEdit>

// The editing area of the program editor: a rich-text edit that names the undo step each key or
// paste makes, leaves undo and redo to the editor's menu, and clears the selection on a right click.
class LedTextEdit final : public QTextEdit
{
    Q_OBJECT

public:
    explicit LedTextEdit(QWidget *parent = nullptr);

    UndoHistory &history() { return *m_history; }

    // The page the operator composes on is black, like the display's dark LEDs.
    void setPageBlack();
    enum class Margin { Left, Top, Right, Bottom };
    void setPageMargin(Margin margin, int pixels);
    int pageMargin(Margin margin) const;

signals:
    void undoRequested();
    void redoRequested();
    void clicked();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    UndoHistory *m_history;
};
