#pragma once

#include <QList>
#include <QStringList>

// A display list as a test writes it: a header row and data rows, saved as CSV or as .xlsx by the
// system's own writers, so that the import reads what a spreadsheet program would give it.
struct DisplayListFile
{
    QStringList header;
    QList<QStringList> rows;

    // The header every column in the editor's order.
    static QStringList fullHeader();

    void writeCsv(const QString &path) const;
    void writeXlsx(const QString &path) const;
};
