/*
 * Exercises TOLEExcel end to end: each test sets FileName, calls openSheet, fills the title and
 * corner texts, exports a StringGrid and then calls setVisible(true) to write and open the
 * workbook. The written file is read back through XlsxTestReader, which compares every cell's text
 * and whether it has borders. RecordingDocumentOpener records which files were handed on for
 * opening. Clock is fixed so the print-time line is predictable. openSheet must come before
 * ExportGridToSheet: without a ready sheet nothing is written or opened.
 */
#include "documents/TOLEExcel.h"

#include "RecordingDocumentOpener.h"
#include "TempProgramFolder.h"
#include "XlsxTestReader.h"
#include "common/Clock.h"

#include <gtest/gtest.h>

namespace {

// Cells read "r<row>c<column>" counting from 0, so the text alone tells where a cell came from;
// for example, the third row's second cell is "r2c1".
StringGrid makeGrid(int rows, int columns)
{
    StringGrid grid;
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row << QStringLiteral("r%1c%2").arg(r).arg(c);
        grid << row;
    }
    return grid;
}

// One layout to check: the grid size, whether the top texts are suppressed, and the 1-based column
// or row where the title, the top-right text and the first grid row are expected.
struct PlacementCase
{
    int columns;
    int rows;
    bool noTopTexts;
    int titleColumn;
    int topRightColumn; // 0: no top texts
    int firstGridRow;
};

class TOLEExcelPlacement : public ::testing::TestWithParam<PlacementCase>
{
protected:
    // The seconds are 42, but the expected footer shows only hours and minutes. TearDown's null
    // QDateTime releases the fixed time for later tests.
    void SetUp() override { Clock::setFixedNow(QDateTime(QDate(2026, 3, 9), QTime(7, 5, 42))); }
    void TearDown() override { Clock::setFixedNow(QDateTime()); }

    TempProgramFolder folder;
    RecordingDocumentOpener opener;
};

TEST_P(TOLEExcelPlacement, WritesEveryPieceAtItsCell)
{
    const PlacementCase c = GetParam();
    TOLEExcel excel;
    excel.FileName = folder.filePath(QStringLiteral("out.xlsx"));
    excel.openSheet();
    ASSERT_TRUE(excel.isReady());
    excel.ENo_left_top = c.noTopTexts;
    excel.ETitle = QStringLiteral("显示屏管理系统操作日志");
    excel.ELeft_top = QStringLiteral("左上");
    excel.ERight_top = QStringLiteral("右上");
    excel.ExportGridToSheet(makeGrid(c.rows, c.columns));
    ASSERT_TRUE(excel.setVisible(true)) << excel.errorText().toStdString();

    XlsxTestReader sheet;
    ASSERT_EQ(sheet.read(excel.FileName), QString());

    // Every expected cell goes into one map that is compared with the whole written map, so a
    // stray extra cell fails the test just as a missing one does.
    std::map<XlsxTestReader::Position, QString> expected;
    expected[{1, c.titleColumn}] = excel.ETitle;
    if (c.topRightColumn != 0) {
        expected[{2, 1}] = excel.ELeft_top;
        expected[{2, c.topRightColumn}] = excel.ERight_top;
    }
    for (int r = 0; r < c.rows; ++r)
        for (int col = 0; col < c.columns; ++col)
            expected[{c.firstGridRow + r, col + 1}] = QStringLiteral("r%1c%2").arg(r).arg(col);
    // The footer sits in column 1 directly below the last grid row; for example, four rows
    // starting at row 3 put it in row 7.
    expected[{c.firstGridRow + c.rows, 1}] = QStringLiteral("打印时间：2026-03-09 07:05");

    std::map<XlsxTestReader::Position, QString> written;
    for (const auto &[position, cell] : sheet.cells)
        written[position] = cell.text;
    EXPECT_EQ(written, expected);

    // Borders exactly on the grid block: its corners inside, the cells around it outside.
    const int lastRow = c.firstGridRow + c.rows - 1;
    EXPECT_TRUE(sheet.bordered(c.firstGridRow, 1));
    EXPECT_TRUE(sheet.bordered(lastRow, c.columns));
    EXPECT_FALSE(sheet.bordered(c.firstGridRow - 1, 1));
    EXPECT_FALSE(sheet.bordered(lastRow + 1, 1));
    EXPECT_FALSE(sheet.bordered(c.firstGridRow, c.columns + 1));

    // setVisible(true) must hand exactly the written file to the opener, once.
    EXPECT_EQ(opener.opened(), QStringList{excel.FileName});
}

// In these rows the title column is columns/2+1 (6→4, 3→2, 2→2, 1→1). The top-right column is
// columns−1 but never below 2 (6→5, 3→2, 2→2, 1→2).
INSTANTIATE_TEST_SUITE_P(Columns, TOLEExcelPlacement,
                         ::testing::Values(PlacementCase{6, 4, false, 4, 5, 3}, // grid rows 3..R+2, print time R+3
                                           PlacementCase{2, 3, false, 2, 2, 3}, // top-right text falls back to column 2
                                           PlacementCase{1, 2, false, 1, 2, 3}, PlacementCase{3, 2, false, 2, 2, 3},
                                           PlacementCase{6, 4, true, 4, 0,
                                                         2})); // without top texts the grid starts in row 2

TEST(TOLEExcel, EveryGridRowIsReportedAsItIsWritten)
{
    TempProgramFolder folder;
    TOLEExcel excel;
    excel.FileName = folder.filePath(QStringLiteral("out.xlsx"));
    excel.openSheet();
    QStringList reports;
    // The callback reads row 2+done, so done=1 finds row 3, the first grid row. Each row is
    // therefore already in the sheet when its report arrives.
    excel.ExportGridToSheet(makeGrid(3, 2), [&](qint64 done, qint64 total) {
        reports
            << QStringLiteral("%1/%2:%3").arg(done).arg(total).arg(excel.sheet().cells().at({int(2 + done), 1}).text);
    });
    EXPECT_EQ(reports, (QStringList{"1/3:r0c0", "2/3:r1c0", "3/3:r2c0"}));
}

TEST(TOLEExcel, NotReadyWritesAndOpensNothing)
{
    TempProgramFolder folder;
    RecordingDocumentOpener opener;
    TOLEExcel excel;
    excel.FileName = folder.filePath(QStringLiteral("out.xlsx"));
    EXPECT_FALSE(excel.isReady());
    excel.ExportGridToSheet(makeGrid(2, 2));
    EXPECT_TRUE(excel.sheet().cells().empty());
    // With no sheet, setVisible still reports success, but no file appears and nothing is opened.
    EXPECT_TRUE(excel.setVisible(true));
    EXPECT_FALSE(QFile::exists(excel.FileName));
    EXPECT_TRUE(opener.opened().isEmpty());
}

TEST(TOLEExcel, WithoutAFileNameNoSheetOpens)
{
    RecordingDocumentOpener opener;
    TOLEExcel excel;
    // Without a FileName, openSheet leaves the object unready, and exporting then writes no cells.
    excel.openSheet();
    EXPECT_FALSE(excel.isReady());
    excel.ExportGridToSheet(makeGrid(1, 1));
    EXPECT_TRUE(excel.sheet().cells().empty());
    EXPECT_TRUE(opener.opened().isEmpty());
}

// The operator learns of either failure with the file named: the workbook exists but nothing opened
// it, or it was never written.
TEST(TOLEExcel, FailuresToWriteOrToOpenNameTheFile)
{
    struct Case
    {
        const char *what;
        const char *file;
        bool openerSucceeds;
        bool written;
        QStringList opened;
        const char *start;
    };
    TempProgramFolder folder;
    // In the first case the file is written but the opener fails. The second points into a folder
    // that does not exist, so writing fails and the opener is never called.
    const Case cases[] = {
        {"no program opens it", "out.xlsx", false, true, {"out.xlsx"}, "文件已导出，但没有程序能打开它："},
        {"folder missing", "missing-folder/out.xlsx", true, false, {}, "导出失败："},
    };
    for (const Case &c : cases) {
        RecordingDocumentOpener opener(c.openerSucceeds);
        TOLEExcel excel;
        excel.FileName = folder.filePath(QString::fromUtf8(c.file));
        excel.openSheet();
        excel.ExportGridToSheet(makeGrid(1, 1));
        EXPECT_FALSE(excel.setVisible(true)) << c.what;
        EXPECT_TRUE(excel.errorText().startsWith(QString::fromUtf8(c.start)))
            << c.what << excel.errorText().toStdString();
        EXPECT_TRUE(excel.errorText().contains(excel.FileName)) << c.what;
        EXPECT_EQ(QFile::exists(excel.FileName), c.written) << c.what;
        QStringList expectedOpened;
        for (const QString &file : c.opened)
            expectedOpened << folder.filePath(file);
        EXPECT_EQ(opener.opened(), expectedOpened) << c.what;
    }
}

TEST(TOLEExcel, CellFontAppliesOnlyToGridCellsAndOnlyWhenNotIgnored)
{
    for (const bool ignore : {true, false}) {
        TOLEExcel excel;
        // The file is never written because setVisible is not called; only the in-memory sheet is
        // checked.
        excel.FileName = QStringLiteral("unused.xlsx");
        excel.openSheet();
        excel.IgnoreFont = ignore;
        excel.CellFont.font.setBold(true);
        excel.ExportGridToSheet(makeGrid(2, 2));
        const auto &cells = excel.sheet().cells();
        // With two columns and top texts shown, rows 3 and 4 hold the grid. {1, 2} is the title
        // cell, which never gets CellFont.
        EXPECT_EQ(cells.at({3, 1}).font.has_value(), !ignore);
        EXPECT_EQ(cells.at({4, 2}).font.has_value(), !ignore);
        EXPECT_FALSE(cells.at({1, 2}).font.has_value());
    }
}

} // namespace
