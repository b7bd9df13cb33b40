#pragma once

#include "documents/TOLEExcel.h"

#include <QDialog>

class ListGrid;
class QDateEdit;
class QPushButton;

// The operation-log viewer: lists the log rows of a date range and exports them to a spreadsheet.
class TfrmUserLog final : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmUserLog(QWidget *parent = nullptr);

    // Runs the query for the range of the two pickers ("查询" and every date change).
    void query();
    // Writes the grid, heading row included, to a workbook the operator names and opens it ("导出").
    void exportLog();

    // The grid as the export sees it: heading row, then the log rows (one empty row when none).
    StringGrid gridTexts() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void resetGrid();

    QDateEdit *m_begin;
    QDateEdit *m_end;
    ListGrid *m_grid;
    QPushButton *m_export = nullptr;
};
