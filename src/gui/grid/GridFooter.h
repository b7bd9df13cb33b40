#pragma once

#include <QWidget>

class GridTableModel;
class QTableView;

// The footer row of totals under a list grid, kept aligned with the grid's columns as they are
// resized, moved, hidden or scrolled.
class GridFooter final : public QWidget
{
    Q_OBJECT

public:
    GridFooter(QTableView *view, GridTableModel *model, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTableView *m_view;
    GridTableModel *m_model;
};
