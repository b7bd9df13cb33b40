/*
 * Stores cells in a map keyed by (row, column), so they come out ordered by row, then column; each
 * setter creates its cell on first touch and changes only its own field.
 */
#include "documents/Sheet.h"

void Sheet::setText(int row, int column, const QString &text)
{
    cell(row, column).text = text;
}

void Sheet::setFont(int row, int column, const CellFont &font)
{
    cell(row, column).font = font;
}

void Sheet::setBorders(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = firstColumn; column <= lastColumn; ++column)
            cell(row, column).bordered = true;
}

Sheet::Cell &Sheet::cell(int row, int column)
{
    return m_cells[{row, column}];
}
