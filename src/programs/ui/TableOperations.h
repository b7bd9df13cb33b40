#pragma once

#include <QTextCursor>

class QTextTable;

// The Table menu's operations on the table at a cursor. The caret's cell counts as the selection
// when no cells are selected.
class TableOperations final
{
public:
    // Menu tags of the operations.
    enum Tag : int {
        InsertRowAbove = 1,
        InsertRowBelow = 2,
        InsertColumnLeft = 3,
        InsertColumnRight = 4,
        DeleteRows = 5,
        DeleteColumns = 6,
        MergeCells = 7,
        SplitCells = 8,
    };

    struct CellRange
    {
        int firstRow = 0;
        int rows = 0;
        int firstColumn = 0;
        int columns = 0;
    };

    explicit TableOperations(const QTextCursor &cursor);

    QTextTable *table() const { return m_table; }
    bool hasCellSelection() const { return m_table != nullptr; }
    // More than one cell selected.
    bool canMerge() const;
    CellRange selection() const { return m_range; }

    // Each runs as one edit block of the document.
    void run(int tag);
    void splitIntoColumns(int count);
    void splitIntoRows(int count);

private:
    void insertColumn(int column);
    void keepOnPage();
    void deleteRows();
    void deleteColumns();
    void merge();
    void deleteTable();
    void removeEmptyRowsAndColumns();
    void removeEmptyLines(bool columns);
    void splitCell(int row, int column, int count, bool intoColumns);
    void splitSelected(int count, bool intoColumns);

    QTextCursor m_cursor;
    QTextTable *m_table = nullptr;
    CellRange m_range;
};
