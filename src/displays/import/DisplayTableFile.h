#pragma once

#include "documents/TableRow.h"

#include <QString>

// A display list file: CSV or .xlsx, told apart by the name's ending (any case).
namespace DisplayTableFile {

// The file dialog's filter for both kinds.
QString filter();

// The file's rows; throws AppError when it cannot be read or is of neither kind.
TableRows read(const QString &path);

} // namespace DisplayTableFile
