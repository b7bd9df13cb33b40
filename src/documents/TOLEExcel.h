#pragma once

#include "documents/Sheet.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// A grid of texts, row by row; a heading row, when there is one, is simply its first row.
using StringGrid = QList<QStringList>;

// Copies a string grid into a new workbook under a title, with top texts, a bordered block and the
// print time, writes it as .xlsx to the file the caller chose and opens it with the desktop's
// spreadsheet program.
class TOLEExcel final
{
public:
    QFont TitleFont;          // kept, not applied
    Sheet::CellFont CellFont; // applied to every grid cell unless IgnoreFont
    bool IgnoreFont = true;
    QString FileName; // where the workbook goes; without it no sheet can be opened
    QString ETitle;
    QString ELeft_top;
    QString ERight_top;
    QString ELeft_bottom;      // kept, not written
    QString ERight_bottom;     // kept, not written
    bool ENo_left_top = false; // leaves out both top texts
    // Runs the workbook write (which needs no window) and returns its result: by default at once on
    // the calling thread. A window runs it on a worker thread, so that it keeps repainting.
    std::function<QString(const std::function<QString()> &write)> RunWrite = [](const std::function<QString()> &write) {
        return write();
    };

    // Prepares a new, empty sheet; the component is ready afterwards when FileName names a file.
    void openSheet();
    bool isReady() const { return m_ready; }

    // Writes the grid into the sheet; does nothing when not ready. rowWritten, when given, is told
    // after each grid row (done of total rows), so that a window can repaint during a long grid.
    void ExportGridToSheet(const StringGrid &grid,
                           const std::function<void(qint64 done, qint64 total)> &rowWritten = {});

    // Showing writes the workbook and opens it. Returns false when the workbook could not be written
    // or no program could open it; errorText() then tells the operator what happened, naming the file.
    bool setVisible(bool visible);
    bool Visible() const { return m_visible; }

    const Sheet &sheet() const { return m_sheet; }
    QString workbookPath() const { return m_path; }
    QString errorText() const { return m_error; }
    // The last showing wrote the workbook (whether or not a program could open it).
    bool written() const { return m_written; }

private:
    Sheet m_sheet;
    QString m_path;
    QString m_error;
    bool m_ready = false;
    bool m_visible = false;
    bool m_written = false;
};
