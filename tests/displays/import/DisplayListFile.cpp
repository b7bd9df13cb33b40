/*
 * Writes a test display list to disk, header first and then rows, either as CSV or as an XLSX
 * sheet. A writer error fails the running test.
 */
#include "DisplayListFile.h"

#include "documents/CsvFileWriter.h"
#include "documents/XlsxFileWriter.h"
#include "displays/import/DisplayImportColumns.h"

#include <gtest/gtest.h>

QStringList DisplayListFile::fullHeader()
{
    const auto &headers = DisplayImportColumns::headers();
    return {headers.begin(), headers.end()};
}

void DisplayListFile::writeCsv(const QString &path) const
{
    const QString error = CsvFileWriter::write(QList<QStringList>{header} + rows, path);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
}

void DisplayListFile::writeXlsx(const QString &path) const
{
    Sheet sheet;
    const QList<QStringList> all = QList<QStringList>{header} + rows;
    for (int row = 0; row < all.size(); ++row)
        for (int column = 0; column < all[row].size(); ++column)
            if (!all[row][column].isEmpty())
                sheet.setText(row + 1, column + 1, all[row][column]);
    const QString error = XlsxFileWriter::write(sheet, path);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
}
