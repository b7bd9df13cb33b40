#pragma once

#include "displays/import/DisplayImportReport.h"
#include "documents/TableRow.h"

#include <QSqlDatabase>

// Adds the displays of a list file to the register, all or none: the first non-empty row names the
// columns (DisplayImportColumns), every further non-empty row is one display, checked as the display
// editor checks a new one and also against the rows above it. Groups the rows name are created when
// missing. Nothing is stored unless every row passes.
class DisplayImport final
{
public:
    explicit DisplayImport(QSqlDatabase db);

    // Throws AppError when the file cannot be read or has no header row, DbError when the database
    // fails; nothing is stored then either.
    DisplayImportReport importFile(const QString &path);
    DisplayImportReport importRows(const TableRows &rows);

private:
    QSqlDatabase m_db;
};
