/*
 * Collects the texts a grid shows, in on-screen column order without hidden columns and with the
 * caption row first. It writes them as CSV, or to an xlsx sheet for any other file name, and the
 * file itself is written on a worker thread through WorkerStep.
 */
#include "gui/grid/GridExporter.h"

#include "documents/CsvFileWriter.h"
#include "documents/Sheet.h"
#include "documents/XlsxFileWriter.h"
#include "gui/dialogs/OperationProgress.h"
#include "gui/dialogs/WorkerStep.h"
#include "gui/grid/GridTableModel.h"

#include <QHeaderView>

namespace GridExporter {

StringGrid visibleTexts(const GridTableModel &model, const QHeaderView &header)
{
    QList<int> columns;
    for (int visual = 0; visual < header.count(); ++visual) {
        // Visual positions follow columns the user moved; the logical index is the model's column.
        const int logical = header.logicalIndex(visual);
        if (!header.isSectionHidden(logical))
            columns << logical;
    }
    StringGrid rows;
    rows.reserve(model.rowCount() + 1);
    QStringList captions;
    for (int column : columns)
        captions << model.columns()[column].caption;
    rows << captions;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList texts;
        texts.reserve(columns.size());
        for (int column : columns)
            texts << model.text(row, column);
        rows << texts;
    }
    return rows;
}

QString write(const StringGrid &rows, const QString &path)
{
    // Only a name ending in ".csv", in any case, writes CSV, and that path reports no progress per
    // row.
    if (path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        return WorkerStep::run([&] { return CsvFileWriter::write(rows, path); });
    Sheet sheet;
    for (int r = 0; r < rows.size(); ++r) {
        OperationProgress::step(r, rows.size());
        // Sheet cells count from 1, so grid row 0, the captions, goes to sheet row 1.
        for (int c = 0; c < rows[r].size(); ++c)
            sheet.setText(r + 1, c + 1, rows[r][c]);
    }
    // The library writes the whole workbook in one call, with no measure of how far it has come.
    OperationProgress::pulse();
    return WorkerStep::run([&] { return XlsxFileWriter::write(sheet, path); });
}

} // namespace GridExporter
