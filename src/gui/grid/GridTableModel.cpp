/*
 * Holds a grid's rows as lists of texts indexed by column and reports them to views through the
 * item-model interface. Whole refills go through model resets, single appends and removals through
 * row insert and remove notifications, and cell edits through dataChanged. The footer and ListGrid
 * listen to all of these.
 */
#include "gui/grid/GridTableModel.h"

void GridTableModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    // Rows are dropped along with the columns because their texts are indexed by column position.
    m_columns = columns;
    m_rows.clear();
    endResetModel();
}

int GridTableModel::fieldIndex(const QString &field) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void GridTableModel::setRows(QList<QStringList> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void GridTableModel::appendRow(const QStringList &row)
{
    const int at = static_cast<int>(m_rows.size());
    beginInsertRows({}, at, at);
    m_rows.append(row);
    endInsertRows();
}

void GridTableModel::removeRowAt(int row)
{
    // Out-of-range rows are ignored without any signal.
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

void GridTableModel::clear()
{
    setRows({});
}

QString GridTableModel::text(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    // value returns an empty text for a column past the row's end or for -1, so an unknown field
    // reads as empty.
    return m_rows[row].value(column);
}

QString GridTableModel::text(int row, const QString &field) const
{
    return text(row, fieldIndex(field));
}

void GridTableModel::setText(int row, int column, const QString &text)
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return;
    QStringList &cells = m_rows[row];
    // Rows may be shorter than the column list; they are padded with empty texts up to the column
    // written.
    while (cells.size() <= column)
        cells.append(QString());
    cells[column] = text;
    emit dataChanged(index(row, column), index(row, column));
}

QString GridTableModel::footerText(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    switch (m_columns[column].total) {
    case GridTotal::None:
        return {};
    case GridTotal::Count:
        return QString::number(m_rows.size());
    case GridTotal::Sum: {
        double sum = 0;
        for (const QStringList &row : m_rows)
            sum += row.value(column).toDouble();
        return QString::number(sum, 'g', 15);
    }
    }
    return {};
}

int GridTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int GridTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant GridTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), index.column());
    case Qt::BackgroundRole:
        if (m_cellBrush) {
            const QBrush brush = m_cellBrush(*this, index.row(), index.column());
            if (brush.style() != Qt::NoBrush)
                return brush;
        }
        return {};
    default:
        return {};
    }
}

QVariant GridTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= m_columns.size())
        return {};
    return m_columns[section].caption;
}
