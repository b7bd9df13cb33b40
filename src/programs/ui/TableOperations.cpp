/*
 * Edits the table under a cursor. The constructor records the table and the selected block of
 * cells, or the caret's cell. run and the split methods apply one edit inside an edit block, then
 * refit the widths to the page and restyle the cells. Deletes and merges afterwards drop rows and
 * columns that no cell starts on. Deleting every row or column removes the table and clears
 * m_table, after which run, the splits and canMerge do nothing. TableAxis lets row and column
 * splitting share one code path by swapping coordinates.
 */
#include "programs/ui/TableOperations.h"

#include "programs/ui/GridTableFormat.h"
#include "programs/ui/TableWidths.h"

#include <QSet>
#include <QTextTable>

#include <algorithm>
#include <numeric>

namespace {

// Splitting into columns and into rows are the same work with rows and columns swapped: "along"
// is the direction being split, "across" the other one.
class TableAxis final
{
public:
    TableAxis(QTextTable &table, bool columns)
        : m_table(table)
        , m_columns(columns)
    {
    }

    int start(const QTextTableCell &cell) const { return m_columns ? cell.column() : cell.row(); }
    int span(const QTextTableCell &cell) const { return m_columns ? cell.columnSpan() : cell.rowSpan(); }
    int crossStart(const QTextTableCell &cell) const { return m_columns ? cell.row() : cell.column(); }
    int crossSpan(const QTextTableCell &cell) const { return m_columns ? cell.rowSpan() : cell.columnSpan(); }
    int crossCount() const { return m_columns ? m_table.rows() : m_table.columns(); }

    QTextTableCell cellAt(int along, int across) const
    {
        // cellAt, merge and shrink take along-first arguments and reorder them into QTextTable's
        // row-first order.
        return m_columns ? m_table.cellAt(across, along) : m_table.cellAt(along, across);
    }
    void insert(int along, int count)
    {
        if (m_columns)
            m_table.insertColumns(along, count);
        else
            m_table.insertRows(along, count);
    }
    void merge(int along, int across, int alongSpan, int crossSpan)
    {
        if (m_columns)
            m_table.mergeCells(across, along, crossSpan, alongSpan);
        else
            m_table.mergeCells(along, across, alongSpan, crossSpan);
    }
    void remove(int along)
    {
        if (m_columns)
            m_table.removeColumns(along, 1);
        else
            m_table.removeRows(along, 1);
    }
    int count() const { return m_columns ? m_table.columns() : m_table.rows(); }
    // splitCell keeps the cell at its top-left position with the spans given, so this shortens the
    // cell to alongSpan along the axis.
    void shrink(int along, int across, int alongSpan, int crossSpan)
    {
        if (m_columns)
            m_table.splitCell(across, along, crossSpan, alongSpan);
        else
            m_table.splitCell(along, across, alongSpan, crossSpan);
    }

private:
    QTextTable &m_table;
    bool m_columns;
};

int cellsInRow(const QTextTable &table, int row)
{
    int cells = 0;
    // The loop steps by each cell's span, so a row whose cells span 1, 3 and 1 columns counts 3
    // cells; a span below 1 still advances one column.
    for (int column = 0; column < table.columns(); column += std::max(1, table.cellAt(row, column).columnSpan()))
        ++cells;
    return cells;
}

} // namespace

TableOperations::TableOperations(const QTextCursor &cursor)
    : m_cursor(cursor)
    , m_table(cursor.currentTable())
{
    if (!m_table)
        return;
    int firstRow = -1;
    int rows = 0;
    int firstColumn = 0;
    int columns = 0;
    cursor.selectedTableCells(&firstRow, &rows, &firstColumn, &columns);
    // A selected block of cells takes priority; otherwise the range is the caret's cell with its
    // spans.
    if (firstRow >= 0) {
        m_range = {firstRow, rows, firstColumn, columns};
        return;
    }
    const QTextTableCell cell = m_table->cellAt(cursor);
    m_range = {cell.row(), cell.rowSpan(), cell.column(), cell.columnSpan()};
}

bool TableOperations::canMerge() const
{
    if (!m_table)
        return false;
    const QTextTableCell first = m_table->cellAt(m_range.firstRow, m_range.firstColumn);
    // Merging needs a range larger than the first cell already covers: a 2 x 2 range whose
    // top-left cell spans 2 x 2 cannot merge.
    return first.rowSpan() != m_range.rows || first.columnSpan() != m_range.columns;
}

void TableOperations::run(int tag)
{
    if (!m_table)
        return;
    // One edit block makes the whole operation, including the later refit, a single undo step.
    m_cursor.beginEditBlock();
    switch (tag) {
    case InsertRowAbove:
        m_table->insertRows(m_range.firstRow, 1);
        break;
    case InsertRowBelow:
        // The new row goes after the last selected row: with rows 2..3 selected, it is inserted at
        // 4.
        m_table->insertRows(m_range.firstRow + m_range.rows, 1);
        break;
    case InsertColumnLeft:
        insertColumn(m_range.firstColumn);
        break;
    case InsertColumnRight:
        insertColumn(m_range.firstColumn + m_range.columns);
        break;
    case DeleteRows:
        deleteRows();
        break;
    case DeleteColumns:
        deleteColumns();
        break;
    case MergeCells:
        merge();
        break;
    default:
        break;
    }
    // This runs even after deleteTable has cleared m_table; keepOnPage checks for that case.
    keepOnPage();
    m_cursor.endEditBlock();
}

void TableOperations::insertColumn(int column)
{
    m_table->insertColumns(column, 1);
    TableWidths::takeFromNeighbours(*m_table, column);
}

// Whatever an edit did, the table stays inside the page and its new cells are lined like the others.
void TableOperations::keepOnPage()
{
    if (!m_table)
        return;
    TableWidths::fitToPage(*m_table);
    GridTableFormat::styleCells(*m_table);
}

void TableOperations::deleteRows()
{
    // Deleting at least as many rows as the table has removes the table rather than leaving it
    // empty.
    if (m_range.rows >= m_table->rows()) {
        deleteTable();
        return;
    }
    m_table->removeRows(m_range.firstRow, m_range.rows);
    removeEmptyRowsAndColumns();
}

void TableOperations::deleteColumns()
{
    // Columns are counted as the cells of row 0, so merged cells in that row lower the count.
    if (m_range.columns >= cellsInRow(*m_table, 0)) {
        deleteTable();
        return;
    }
    m_table->removeColumns(m_range.firstColumn, m_range.columns);
    removeEmptyRowsAndColumns();
}

void TableOperations::merge()
{
    m_table->mergeCells(m_range.firstRow, m_range.firstColumn, m_range.rows, m_range.columns);
    removeEmptyRowsAndColumns();
}

void TableOperations::deleteTable()
{
    QTextCursor whole(m_cursor);
    // Starting one position before the first cell and ending one after the last takes in the
    // table's frame, not just its cells' text.
    whole.setPosition(m_table->firstPosition() - 1);
    whole.setPosition(m_table->lastPosition() + 1, QTextCursor::KeepAnchor);
    whole.removeSelectedText();
    // From here on m_table is null, and every later step checks for that.
    m_table = nullptr;
}

void TableOperations::removeEmptyRowsAndColumns()
{
    // Rows are handled first, then columns, each against the table as the previous pass left it.
    removeEmptyLines(false);
    removeEmptyLines(true);
}

// A row (or column) every cell of which started above (or to the left) holds nothing of its own.
// The table only lets go of a line that has cells of its own, so the cells ending on it first
// give it back as cells of its own, which then go with the line.
void TableOperations::removeEmptyLines(bool columns)
{
    TableAxis axis(*m_table, columns);
    // Lines are visited from last to first, so removing one does not shift the indices still to be
    // visited.
    for (int line = axis.count() - 1; line >= 0; --line) {
        bool startsCell = false;
        for (int across = 0; across < axis.crossCount() && !startsCell; ++across)
            startsCell = axis.start(axis.cellAt(line, across)) == line;
        if (startsCell)
            continue;
        for (int across = 0; across < axis.crossCount();) {
            const QTextTableCell cell = axis.cellAt(line, across);
            if (axis.start(cell) + axis.span(cell) - 1 == line)
                axis.shrink(axis.start(cell), axis.crossStart(cell), axis.span(cell) - 1, axis.crossSpan(cell));
            // Jumping past the cell's cross span handles a cell that is wide across only once.
            across = axis.crossStart(cell) + axis.crossSpan(cell);
        }
        axis.remove(line);
    }
}

void TableOperations::splitIntoColumns(int count)
{
    splitSelected(count, true);
}

void TableOperations::splitIntoRows(int count)
{
    splitSelected(count, false);
}

void TableOperations::splitSelected(int count, bool intoColumns)
{
    // Fewer than two pieces is not a split.
    if (!m_table || count < 2)
        return;
    QList<QPair<int, int>> starts;
    QSet<QPair<int, int>> seen;
    for (int row = m_range.firstRow; row < m_range.firstRow + m_range.rows; ++row)
        for (int column = m_range.firstColumn; column < m_range.firstColumn + m_range.columns; ++column) {
            const QTextTableCell cell = m_table->cellAt(row, column);
            const QPair<int, int> start{cell.row(), cell.column()};
            // seen keeps a merged cell from being split once for each grid position it covers.
            if (!seen.contains(start)) {
                seen.insert(start);
                starts.append(start);
            }
        }
    // Splitting adds rows or columns after a cell, so the last cells are split first.
    std::sort(starts.begin(), starts.end(), [intoColumns](const auto &a, const auto &b) {
        // For columns the sort key is (column, row), descending, so (row 0, column 3) comes before
        // (row 2, column 1); for rows it is (row, column).
        return intoColumns ? std::pair(a.second, a.first) > std::pair(b.second, b.first) : a > b;
    });
    m_cursor.beginEditBlock();
    for (const auto &[row, column] : starts)
        splitCell(row, column, count, intoColumns);
    keepOnPage();
    m_cursor.endEditBlock();
}

void TableOperations::splitCell(int row, int column, int count, bool intoColumns)
{
    TableAxis axis(*m_table, intoColumns);
    const QTextTableCell cell = m_table->cellAt(row, column);
    const int along = axis.start(cell);
    const int span = axis.span(cell);
    const int across = axis.crossStart(cell);
    const int crossSpan = axis.crossSpan(cell);

    // A cell shorter than the count needs count - span new lines after it: a 1-wide cell split
    // into 3 adds 2 columns.
    if (span < count) {
        // The widths are read before the insert, so the sum covers only the cell's original
        // columns.
        const QList<int> widths = TableWidths::of(*m_table);
        axis.insert(along + span, count - span);
        // The pieces of a cell split into columns share the cell's width.
        if (intoColumns && !widths.isEmpty())
            TableWidths::share(*m_table, along, count,
                               std::accumulate(widths.begin() + along, widths.begin() + along + span, 0));
        // Cells of the other lines that ended where the new lines begin grow over them.
        for (int line = 0; line < axis.crossCount(); ++line) {
            if (line >= across && line < across + crossSpan)
                continue;
            // Each other line is checked at the last line the split cell covers. A cell that
            // starts on that line and ends exactly there is widened over the new lines, so only
            // the split cell gains pieces.
            const QTextTableCell other = axis.cellAt(along + span - 1, line);
            if (axis.crossStart(other) == line && axis.start(other) + axis.span(other) == along + span)
                axis.merge(axis.start(other), line, axis.span(other) + count - span, axis.crossSpan(other));
        }
    }
    // Example: a 3-wide cell split into 2 has width 3 and a first piece 2 wide, which leaves one
    // 1-wide piece. A 1-wide cell split into 3 keeps a first piece 1 wide, followed by two
    // inserted lines.
    const int width = std::max(span, count);
    const int firstPiece = width - count + 1;
    if (span > firstPiece)
        axis.shrink(along, across, firstPiece, crossSpan);
    // The pieces freed by shrinking, or made by the inserted lines, are single cells per cross
    // line; each piece is merged back to the cell's full cross span.
    if (crossSpan > 1)
        for (int piece = along + firstPiece; piece < along + width; ++piece)
            axis.merge(piece, across, 1, crossSpan);
}
