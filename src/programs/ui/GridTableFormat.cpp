/*
 * Builds the format of a grid table and gives its cells the table's borders. Grids are marked with
 * kItemName in UserProperty, so styleCells leaves every other table alone.
 */
#include "programs/ui/GridTableFormat.h"

#include <QBrush>
#include <QList>
#include <QTextLength>
#include <QTextTable>

int GridTableFormat::cellWidth(int programWidth, int columns, int lineWidth)
{
    // Integer arithmetic: 256 wide, 3 columns and 2-pixel lines give (256 - 6) / 3 - 5 = 83 - 5 =
    // 78.
    return (programWidth - columns * lineWidth) / columns - 5;
}

QTextTableFormat GridTableFormat::format(int columns, const QColor &lineColour, int lineWidth, int programWidth)
{
    QTextTableFormat table;
    table.setBackground(Qt::black);
    // Collapsed solid borders draw every line once, exactly in the chosen colour.
    table.setBorderCollapse(true);
    table.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    table.setBorderBrush(lineColour);
    table.setBorder(lineWidth);
    table.setCellPadding(0);
    table.setCellSpacing(0);
    table.setMargin(0);
    table.setColumnWidthConstraints(QList<QTextLength>(
        columns, QTextLength(QTextLength::FixedLength, cellWidth(programWidth, columns, lineWidth))));
    // This mark is what styleCells checks before it touches a table.
    table.setProperty(QTextFormat::UserProperty, QString::fromLatin1(kItemName));
    return table;
}

void GridTableFormat::styleCells(QTextTable &table)
{
    const QTextTableFormat grid = table.format();
    if (grid.property(QTextFormat::UserProperty).toString() != QString::fromLatin1(kItemName))
        return;
    for (int row = 0; row < table.rows(); ++row)
        for (int column = 0; column < table.columns(); ++column) {
            QTextTableCell cell = table.cellAt(row, column);
            // cellAt returns a merged cell's top-left cell for every position it covers, so this
            // skip formats each merged cell only once.
            if (cell.row() != row || cell.column() != column)
                continue;
            QTextTableCellFormat format = cell.format().toTableCellFormat();
            // Each cell copies the table's border width, brush and style, so every grid line is
            // drawn the same.
            format.setBorder(grid.border());
            format.setBorderBrush(grid.borderBrush());
            format.setBorderStyle(grid.borderStyle());
            cell.setFormat(format);
        }
}
