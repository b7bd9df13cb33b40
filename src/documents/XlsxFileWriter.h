#pragma once

#include "documents/Sheet.h"

#include <QString>

// Writes a Sheet as the only worksheet of a new .xlsx workbook with libxlsxwriter: one cell format
// per distinct font and border.
namespace XlsxFileWriter {

// Returns an empty text on success, otherwise what went wrong; a failed write leaves no file.
QString write(const Sheet &sheet, const QString &path);

} // namespace XlsxFileWriter
