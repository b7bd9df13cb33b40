#pragma once

#include "documents/TableRow.h"

#include <QByteArray>

// Reads comma-separated text as spreadsheet programs write it: UTF-8 with or without a byte-order
// mark, fields in double quotes where they hold commas, quotes ("" for one) or line breaks, lines
// ending in CR LF, LF or CR.
namespace CsvTableReader {

// Every row, empty lines included; throws AppError when the text is not UTF-8 or a quoted field
// never ends.
TableRows read(const QByteArray &content);

} // namespace CsvTableReader
