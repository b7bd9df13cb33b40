#pragma once

#include <QDialog>

class QRadioButton;
class QSpinBox;

// "拆分单元格": asks whether to split the selected table cells into columns or into rows, and
// into how many.
class TfrmGridSplit final : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmGridSplit(QWidget *parent = nullptr);

    static TfrmGridSplit &instance();

    // Column split, 2 columns and 2 rows, whatever was chosen the last time.
    void prepare();

    bool splitColumns() const;
    int columns() const;
    int rows() const;

private:
    void followChoice();

    QRadioButton *RRbtCol;
    QSpinBox *RzEdtCol;
    QRadioButton *RRbtRow;
    QSpinBox *RzEdtRow;
};
