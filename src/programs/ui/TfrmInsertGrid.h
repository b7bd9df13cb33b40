#pragma once

#include <QDialog>

class LedTextEdit;
class QComboBox;
class QSpinBox;

// "插入表格": asks for the size, line colour and line width of a new table and inserts it at the
// editor's caret. One instance is kept, so the next table starts from the values last entered.
class TfrmInsertGrid final : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmInsertGrid(QWidget *parent = nullptr);

    // The dialog kept for the whole run, created on first use.
    static TfrmInsertGrid &instance();

    // The editor the next OK inserts into, and its program width.
    void setTarget(LedTextEdit *editor, int programWidth);
    void BtOKClick();

private:
    QSpinBox *RzEdtCol;
    QSpinBox *RzEdtRow;
    QComboBox *RzColor;
    QSpinBox *RzEdtWidth;
    LedTextEdit *m_editor = nullptr;
    int m_programWidth = 0;
};
