#pragma once

#include <QColor>
#include <QTextTableFormat>

class QTextTable;

// How a table drawn by the editor looks: lines of one colour and width on a black page, cells
// without padding or spacing, each cell's preferred width shared out of the program width.
class GridTableFormat final
{
public:
    // The name the table item carries in the document.
    static constexpr const char *kItemName = "11111111";

    // (program width - columns x line width) div columns - 5
    static int cellWidth(int programWidth, int columns, int lineWidth);
    static QTextTableFormat format(int columns, const QColor &lineColour, int lineWidth, int programWidth);
    // The lines between the cells in the table border's colour and width, as the outer lines. Only
    // tables the editor drew are changed; new cells of a table edit get them the same way.
    static void styleCells(QTextTable &table);
};
