#pragma once

#include <QString>

#include <map>
#include <utility>

// Reads back the first worksheet of an .xlsx file written by the system: the text of every cell
// and whether the cell carries borders on all four sides. Rows and columns count from 1.
struct XlsxTestReader final
{
    struct Cell
    {
        QString text;
        bool bordered = false;
    };
    using Position = std::pair<int, int>;

    // Empty on success, otherwise what could not be read.
    QString read(const QString &path);
    QString text(int row, int column) const;
    bool bordered(int row, int column) const;

    std::map<Position, Cell> cells;
};
