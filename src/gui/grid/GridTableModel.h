#pragma once

#include "gui/grid/GridColumn.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QList>
#include <QStringList>

#include <functional>

// The rows of a list grid as texts, one text per column, with row numbers from 1 as the vertical
// header, an optional per-cell background and the texts of the footer's totals.
class GridTableModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    // Background of one cell; an empty brush leaves the view's own (alternating) colour.
    using CellBrush = std::function<QBrush(const GridTableModel &model, int row, int column)>;

    using QAbstractTableModel::QAbstractTableModel;

    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }
    // Column of the field (case-insensitive), or -1.
    int fieldIndex(const QString &field) const;

    void setRows(QList<QStringList> rows);
    void appendRow(const QStringList &row);
    void removeRowAt(int row);
    void clear();

    QString text(int row, int column) const;
    QString text(int row, const QString &field) const;
    void setText(int row, int column, const QString &text);

    void setCellBrush(CellBrush brush) { m_cellBrush = std::move(brush); }

    QString footerText(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<GridColumn> m_columns;
    QList<QStringList> m_rows;
    CellBrush m_cellBrush;
};
