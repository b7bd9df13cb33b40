#pragma once

#include <QList>
#include <QStringList>

// One row of a table read from a file: its cells, and the line (CSV) or sheet row (.xlsx) it
// starts on, counted from 1, as the operator finds it in an editor or a spreadsheet program.
struct TableRow
{
    int line = 0;
    QStringList cells;
};

using TableRows = QList<TableRow>;
