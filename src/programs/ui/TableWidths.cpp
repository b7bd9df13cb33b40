/*
 * Keeps a table's fixed column widths, held as its format's column width constraints, in step with
 * edits. Each edit reads them with of(), does nothing when that list is empty, changes some
 * entries and writes the whole list back with set(). fitToPage() also weighs the table's lines
 * against the page's text width.
 */
#include "programs/ui/TableWidths.h"

#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// The width the page gives a table: the text width inside the page's side margins.
int pageTextWidth(const QTextDocument &document)
{
    const QTextFrameFormat root = document.rootFrame()->frameFormat();
    return int(document.textWidth() - root.leftMargin() - root.rightMargin());
}

// The table's width with its lines. Collapsed lines are shared: the columns reach from line to
// line, and the outer lines stand out by half their width on either side.
int outerWidth(const QTextTableFormat &format, const QList<int> &widths)
{
    const int columns = int(widths.size());
    // Collapsed, only the border counts. Otherwise, for 3 columns with border 1, spacing 2 and
    // padding 4, the lines take 4 × 3 + 2 × 3 × 4 = 36; the result is rounded up so the lines are
    // never undercounted.
    const qreal lines = format.borderCollapse()
        ? format.border()
        : (columns + 1) * (format.border() + format.cellSpacing()) + 2 * columns * format.cellPadding();
    return std::accumulate(widths.begin(), widths.end(), 0) + int(std::ceil(lines));
}

} // namespace

namespace TableWidths {

QList<int> of(const QTextTable &table)
{
    QList<int> widths;
    const QList<QTextLength> constraints = table.format().columnWidthConstraints();
    if (constraints.size() != table.columns())
        return {};
    for (const QTextLength &length : constraints) {
        if (length.type() != QTextLength::FixedLength)
            return {};
        widths << int(length.rawValue());
    }
    return widths;
}

void set(QTextTable &table, const QList<int> &widths)
{
    QList<QTextLength> constraints;
    for (int width : widths)
        constraints << QTextLength(QTextLength::FixedLength, width);
    QTextTableFormat format = table.format();
    format.setColumnWidthConstraints(constraints);
    table.setFormat(format);
}

QList<int> divide(int total, int count)
{
    QList<int> parts(count, total / count);
    // The remainder goes one pixel each to the first columns: divide(10, 3) starts at 3,3,3, and
    // 10 % 3 = 1 makes it 4,3,3.
    for (int i = 0; i < total % count; ++i)
        ++parts[i];
    return parts;
}

void takeFromNeighbours(QTextTable &table, int column)
{
    QList<int> widths = of(table);
    if (widths.isEmpty())
        return;
    QList<int> neighbours;
    for (int side : {column - 1, column + 1})
        if (side >= 0 && side < widths.size())
            neighbours << side;
    int taken = 0;
    for (int neighbour : neighbours) {
        // Each neighbour gives up 1/(neighbours + 1) of its width. Neighbours of 90 and 60 give 30
        // and 20, leaving 60, 50 and 40, which add up to the 150 they had; a column at an edge has
        // one neighbour, which gives half.
        const int share = widths[neighbour] / int(neighbours.size() + 1);
        widths[neighbour] -= share;
        taken += share;
    }
    // At least one pixel, even when the neighbours are too narrow to give any.
    widths[column] = std::max(taken, 1);
    set(table, widths);
}

void share(QTextTable &table, int first, int count, int total)
{
    QList<int> widths = of(table);
    if (widths.isEmpty())
        return;
    // Raised to count so each column gets at least a pixel: a total of 2 over 3 columns gives
    // 1,1,1.
    const QList<int> parts = divide(std::max(total, count), count);
    for (int i = 0; i < count; ++i)
        widths[first + i] = parts[i];
    set(table, widths);
}

void fitToPage(QTextTable &table)
{
    QList<int> widths = of(table);
    if (widths.isEmpty())
        return;
    // The lines do not depend on the column widths, so each pixel taken narrows the table by one
    // and the loop removes exactly the excess, always from the column that is widest at that
    // moment (the first of equal ones).
    for (int excess = outerWidth(table.format(), widths) - pageTextWidth(*table.document()); excess > 0; --excess) {
        const auto widest = std::max_element(widths.begin(), widths.end());
        // Every column is down to one pixel, so the table stays wider than the page.
        if (*widest <= 1)
            break;
        --*widest;
    }
    set(table, widths);
}

} // namespace TableWidths
