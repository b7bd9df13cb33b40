/*
 * Lays a string grid out in a Sheet and, once shown, writes it through XlsxFileWriter and opens it
 * with the desktop's program. openSheet must come first: it clears the sheet and takes FileName,
 * and without a name both later calls do nothing. ExportGridToSheet puts the title on row 1, the
 * top texts on row 2 unless they are left out, then the grid, then the print time one row below
 * the grid.
 */
#include "documents/TOLEExcel.h"

#include "documents/WrittenDocument.h"
#include "documents/XlsxFileWriter.h"
#include "common/Clock.h"

#include <algorithm>

namespace {

// The widest row decides the sheet's width; an empty grid gives 0.
int columnCount(const StringGrid &grid)
{
    qsizetype count = 0;
    for (const QStringList &row : grid)
        count = std::max(count, row.size());
    return static_cast<int>(count);
}

} // namespace

void TOLEExcel::openSheet()
{
    m_sheet = Sheet();
    m_path = FileName;
    m_ready = !m_path.isEmpty();
}

void TOLEExcel::ExportGridToSheet(const StringGrid &grid,
                                  const std::function<void(qint64 done, qint64 total)> &rowWritten)
{
    if (!m_ready)
        return;
    const int rows = static_cast<int>(grid.size());
    const int columns = columnCount(grid);
    // Centres the title roughly: with 5 columns it lands in column 3, with 0 or 1 columns in
    // column 1.
    m_sheet.setText(1, columns / 2 + 1, ETitle);
    int above = 1;
    if (!ENo_left_top) {
        m_sheet.setText(2, 1, ELeft_top);
        // The right top text goes one column before the last, but never into column 1 beside the
        // left text: with 2 columns it takes column 2.
        m_sheet.setText(2, columns < 3 ? 2 : columns - 1, ERight_top);
        above = 2;
    }
    m_sheet.setText(above + rows + 1, 1,
                    QStringLiteral("打印时间：") + Clock::now().toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < grid[r].size(); ++c) {
            if (!IgnoreFont)
                m_sheet.setFont(above + r + 1, c + 1, CellFont);
            m_sheet.setText(above + r + 1, c + 1, grid[r][c]);
        }
        if (rowWritten)
            rowWritten(r + 1, rows);
    }
    if (rows > 0 && columns > 0)
        m_sheet.setBorders(above + 1, 1, above + rows, columns);
}

bool TOLEExcel::setVisible(bool visible)
{
    if (!m_ready)
        return true;
    m_visible = visible;
    if (!visible)
        return true;
    // m_written follows the write alone, so it stays true when the file was written but no program
    // could open it.
    const QString writeError = RunWrite([this] { return XlsxFileWriter::write(m_sheet, m_path); });
    m_written = writeError.isEmpty();
    m_error = writeError.isEmpty() ? WrittenDocument::open(m_path) : WrittenDocument::writeFailure(m_path, writeError);
    return m_error.isEmpty();
}
