#pragma once

#include "documents/TableRow.h"

#include <QString>

// Reads the first worksheet of an .xlsx workbook (Office Open XML): the workbook names its sheets
// in order, its relationships lead to the first sheet's part, and text cells refer to the shared
// strings or hold their text inline. Numbers are given as a spreadsheet program shows them in a
// general cell (13800138000, not 1.3800138E10); formulas count by their stored result.
namespace XlsxTableReader {

// The rows the sheet stores, each at its sheet row number, cells placed by their column letters
// (missing cells empty). Throws AppError when the file is not a readable workbook.
TableRows read(const QString &path);

} // namespace XlsxTableReader
