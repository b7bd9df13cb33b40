#pragma once

#include "documents/TOLEExcel.h"

#include <QString>

class GridTableModel;
class QHeaderView;

// Export of a grid's rows as the operator sees them: the shown columns in their shown order,
// a caption row first, written as .xlsx or, for a ".csv" name, as CSV.
namespace GridExporter {

StringGrid visibleTexts(const GridTableModel &model, const QHeaderView &header);
// Empty text on success, otherwise what went wrong. The file is written on a worker thread while
// the interface thread keeps repainting (WorkerStep).
QString write(const StringGrid &rows, const QString &path);

} // namespace GridExporter
