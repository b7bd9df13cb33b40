#pragma once

#include <QList>

class QTextTable;

// The fixed column widths of a table the editor drew. Table edits share the existing space out
// instead of adding to it, so that the table stays inside the page. Tables whose columns are not all
// of a fixed width are left as they are.
namespace TableWidths {

// The columns' widths in pixels; empty when not every column has a fixed width.
QList<int> of(const QTextTable &table);
void set(QTextTable &table, const QList<int> &widths);

// total shared out among count columns, the first ones a pixel wider where it does not divide evenly.
QList<int> divide(int total, int count);

// After a column was inserted at column: it takes its width from the columns beside it, each giving
// the same share, so that the table keeps its width.
void takeFromNeighbours(QTextTable &table, int column);
// Columns first .. first + count - 1 share total between them.
void share(QTextTable &table, int first, int count, int total);
// Narrows the widest columns until the table, lines included, fits the page's text area.
void fitToPage(QTextTable &table);

} // namespace TableWidths
