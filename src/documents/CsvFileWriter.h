#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Writes rows of texts as a CSV file: UTF-8 with a byte-order mark (so spreadsheet programs read
// Chinese text correctly), comma-separated, fields quoted where they need it. A field that a
// spreadsheet program would run as a formula (starting with =, +, -, @, tab or carriage return)
// is written with a leading apostrophe.
namespace CsvFileWriter {

// Returns an empty text on success, otherwise what went wrong.
QString write(const QList<QStringList> &rows, const QString &path);

} // namespace CsvFileWriter
