#pragma once

#include "browsers/Sheet.h"

#include <QString>

// Writes a Sheet as the only worksheet of a new .xlsx workbook (Office Open XML: shared strings,
// one font and border style per distinct look), packed with QuaZip.
//
// libxlsxwriter is not used: it reaches minizip's zip functions by name, and QuaZip, which the
// program needs for its program files, exports functions of the same names with other
// arguments, so in one process the spreadsheet writer ends up in QuaZip's functions and crashes.
namespace XlsxFileWriter {

// Returns an empty text on success, otherwise what went wrong; a failed write leaves no file.
QString write(const Sheet &sheet, const QString &path);

} // namespace XlsxFileWriter
