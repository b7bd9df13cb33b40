/*
 * Tests TfrmUserLog, the operation-log window: querying Tab_UserLog by date range, what showing
 * the window resets, the grid's text, and export to an xlsx workbook. The clock is fixed for each
 * test, so "today" and the export's time stamps are predictable. Exports run through the scripted
 * save dialog and a RecordingDocumentOpener that records what was opened. log inserts rows with a
 * fixed IP and computer name, pick sets both pickers the way an operator would, and listedTimes
 * reads UL_DateTime from each grid row.
 */
#include "users/ui/TfrmUserLog.h"

#include "RecordingDocumentOpener.h"
#include "ScriptedDialogService.h"
#include "TempHomeFolder.h"
#include "TestDatabase.h"
#include "XlsxTestReader.h"
#include "common/Clock.h"
#include "data/SqlStatement.h"
#include "gui/grid/ListGrid.h"

#include <QDateEdit>
#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>

namespace {

class TfrmUserLogTest : public ::testing::Test
{
protected:
    void SetUp() override { Clock::setFixedNow(QDateTime(QDate(2026, 3, 10), QTime(14, 30, 5))); }
    // Clears the fixed time so it does not carry into other tests.
    void TearDown() override { Clock::setFixedNow(QDateTime()); }

    // Values are bound, so quotes in a subject reach the table unchanged.
    void log(const QString &subject, const QString &information, const QString &at)
    {
        SqlStatement::execute(
            database.db(),
            QStringLiteral("insert into Tab_UserLog (U_Name,UL_IP,UL_Computer,UL_Information,UL_DateTime) "
                           "VALUES (?,?,?,?,?)"),
            {subject, QStringLiteral("10.0.0.7"), QStringLiteral("desk-7"), information, at});
    }

    // Picks the range the way the operator does: each change of a picker queries.
    void pick(const QDate &from, const QDate &to)
    {
        // Each setDate runs a query, and the second one uses the full range.
        window.findChild<QDateEdit *>(QStringLiteral("dtp_begin"))->setDate(from);
        window.findChild<QDateEdit *>(QStringLiteral("dtp_end"))->setDate(to);
    }

    QStringList listedTimes() const
    {
        QStringList times;
        const GridTableModel &model = window.findChild<ListGrid *>(QStringLiteral("GridLog"))->model();
        for (int row = 0; row < model.rowCount(); ++row)
            times << model.text(row, QStringLiteral("UL_DateTime"));
        return times;
    }

    TestDatabase database;
    ScriptedDialogService::Installed dialogs;
    // Declared last, so the window is constructed after the database and the dialog service are in
    // place.
    TfrmUserLog window;
};

TEST_F(TfrmUserLogTest, RangeRunsFromOneSecondAfterMidnightToTheLastSecondOfTheDay)
{
    // Times sit on both sides of each midnight to probe the range ends.
    for (const char *at : {"2026-03-08 23:59:59", "2026-03-09 00:00:00", "2026-03-09 00:00:01", "2026-03-09 12:00:00",
                           "2026-03-10 23:59:59", "2026-03-11 00:00:00", "2026-03-11 00:00:01"})
        log(QString(), QStringLiteral("增加显示屏"), QString::fromLatin1(at));

    struct Case
    {
        const char *name;
        QDate from;
        QDate to;
        QStringList listed;
    };
    // The range runs from 00:00:01 of the first day to 23:59:59 of the last. Midnight itself is
    // excluded at both ends, so a one-day range over the last day lists only 00:00:01, and a
    // reversed range lists nothing.
    const Case cases[] = {
        {"two days",
         QDate(2026, 3, 9),
         QDate(2026, 3, 10),
         {QStringLiteral("2026-03-09 00:00:01"), QStringLiteral("2026-03-09 12:00:00"),
          QStringLiteral("2026-03-10 23:59:59")}},
        {"same day",
         QDate(2026, 3, 9),
         QDate(2026, 3, 9),
         {QStringLiteral("2026-03-09 00:00:01"), QStringLiteral("2026-03-09 12:00:00")}},
        {"first after second", QDate(2026, 3, 11), QDate(2026, 3, 9), {}},
        {"midnight of the first day only",
         QDate(2026, 3, 11),
         QDate(2026, 3, 11),
         {QStringLiteral("2026-03-11 00:00:01")}},
    };
    window.show();
    for (const Case &c : cases) {
        pick(c.from, c.to);
        EXPECT_EQ(listedTimes(), c.listed) << c.name;
    }
}

TEST_F(TfrmUserLogTest, ShowingSetsBothPickersToTodayAndListsNothingYet)
{
    log(QString(), QStringLiteral("增加显示屏"), QStringLiteral("2026-03-10 09:00:00"));
    window.show();
    window.findChild<QDateEdit *>(QStringLiteral("dtp_begin"))->setDate(QDate(2026, 1, 1));
    // Changing a picker queries at once, so the row is already listed.
    ASSERT_EQ(listedTimes().size(), 1); // the change queried
    window.hide();
    window.show();
    // Showing again resets both pickers to today and empties the grid without querying.
    EXPECT_EQ(window.findChild<QDateEdit *>(QStringLiteral("dtp_begin"))->date(), QDate(2026, 3, 10));
    EXPECT_EQ(window.findChild<QDateEdit *>(QStringLiteral("dtp_end"))->date(), QDate(2026, 3, 10));
    EXPECT_TRUE(listedTimes().isEmpty());
    // The query button then lists today's row.
    window.findChild<QPushButton *>(QStringLiteral("btn_query"))->click();
    EXPECT_EQ(listedTimes(), QStringList{QStringLiteral("2026-03-10 09:00:00")});
}

TEST_F(TfrmUserLogTest, RowsShowEveryColumnUnchanged)
{
    log(QStringLiteral("O'Brien \"东\""), QStringLiteral("删除节目:7"), QStringLiteral("2026-03-10 08:00:00"));
    window.show();
    window.findChild<QPushButton *>(QStringLiteral("btn_query"))->click();
    // gridTexts includes the heading row, so one record gives two rows. The number column starts
    // at 1, and the computer name comes before the IP.
    const StringGrid grid = window.gridTexts();
    ASSERT_EQ(grid.size(), 2);
    EXPECT_EQ(grid[0],
              (QStringList{QStringLiteral("序号"), QStringLiteral("用户名"), QStringLiteral("计算机名"),
                           QStringLiteral("计算机IP"), QStringLiteral("信息"), QStringLiteral("时间")}));
    EXPECT_EQ(
        grid[1],
        (QStringList{QStringLiteral("1"), QStringLiteral("O'Brien \"东\""), QStringLiteral("desk-7"),
                     QStringLiteral("10.0.0.7"), QStringLiteral("删除节目:7"), QStringLiteral("2026-03-10 08:00:00")}));
}

TEST_F(TfrmUserLogTest, ExportAsksWhereWritesTitleTimeHeadingAndRowsAndOpensTheWorkbook)
{
    TempHomeFolder home(true);
    RecordingDocumentOpener opener;
    log(QString(), QStringLiteral("增加显示屏"), QStringLiteral("2026-03-10 08:00:00"));
    log(QStringLiteral("南门"), QStringLiteral("修改显示屏"), QStringLiteral("2026-03-10 09:00:00"));
    window.show();
    window.findChild<QPushButton *>(QStringLiteral("btn_query"))->click();
    const QString path = home.filePath(QStringLiteral("Documents/日志"));
    // Scripted answers: a save path without an extension, then the notice's button that opens the
    // folder.
    dialogs->answerNextFile(path);
    dialogs->answerNext(DialogService::OpenFolder);
    window.findChild<QPushButton *>(QStringLiteral("btn_export"))->click();

    ASSERT_EQ(dialogs->asked().size(), 2) << "the save dialog, then the notice";
    // The save dialog suggests a fixed file name in the home Documents folder.
    EXPECT_EQ(dialogs->asked()[0].suggested, home.filePath(QStringLiteral("Documents/显示屏管理系统操作日志.xlsx")));
    // ".xlsx" is appended to a chosen path that lacks it, and the notice names the final file.
    EXPECT_EQ(dialogs->asked()[1].text, QStringLiteral("已导出到文件：") + path + QStringLiteral(".xlsx"));
    EXPECT_EQ(dialogs->asked()[1].caption, QStringLiteral("信息!"));
    // The workbook is opened, then its folder, as the notice's button asked.
    ASSERT_EQ(opener.opened(),
              (QStringList{path + QStringLiteral(".xlsx"), home.filePath(QStringLiteral("Documents"))}));
    XlsxTestReader sheet;
    ASSERT_EQ(sheet.read(opener.opened().first()), QString());
    // Layout: the title is in row 1, column 4, the export time in row 2 and the heading in row 3.
    // Records start in row 4, and after two records a footer in row 6 gives the print time to the
    // minute.
    EXPECT_EQ(sheet.text(1, 4), QStringLiteral("显示屏管理系统操作日志"));
    EXPECT_EQ(sheet.text(2, 1), QStringLiteral("2026-03-10 14:30:05"));
    EXPECT_EQ(sheet.text(3, 1), QStringLiteral("序号"));
    EXPECT_EQ(sheet.text(3, 6), QStringLiteral("时间"));
    EXPECT_EQ(sheet.text(5, 2), QStringLiteral("南门"));
    EXPECT_EQ(sheet.text(6, 1), QStringLiteral("打印时间：2026-03-10 14:30"));
    EXPECT_TRUE(sheet.bordered(5, 6));
}

// A call posted before "导出" runs while the workbook is written: the window keeps handling events
// (painting, timers) meanwhile, with its export command disabled until the write has ended.
TEST_F(TfrmUserLogTest, TheWindowKeepsHandlingEventsDuringTheWriteWithExportDisabled)
{
    TempHomeFolder home(true);
    RecordingDocumentOpener opener;
    log(QString(), QStringLiteral("增加显示屏"), QStringLiteral("2026-03-10 08:00:00"));
    window.show();
    window.findChild<QPushButton *>(QStringLiteral("btn_query"))->click();
    auto *exportButton = window.findChild<QPushButton *>(QStringLiteral("btn_export"));
    // Stays empty if the queued call never runs, so "never ran" is told apart from "enabled".
    std::optional<bool> enabledDuringExport;
    QMetaObject::invokeMethod(
        &window, [&] { enabledDuringExport = exportButton->isEnabled(); }, Qt::QueuedConnection);
    const QString path = home.filePath(QStringLiteral("Documents/log.xlsx"));
    dialogs->answerNextFile(path);

    exportButton->click();

    EXPECT_EQ(enabledDuringExport, std::optional(false));
    // Export is enabled again once the write has ended.
    EXPECT_TRUE(exportButton->isEnabled());
    EXPECT_EQ(opener.opened(), QStringList{path});
    XlsxTestReader sheet;
    ASSERT_EQ(sheet.read(path), QString());
    EXPECT_EQ(sheet.text(4, 5), QStringLiteral("增加显示屏"));
}

TEST_F(TfrmUserLogTest, ExportFailuresEndInAVisibleMessageNamingTheFile)
{
    TempHomeFolder home(true);
    struct Case
    {
        const char *what;
        QString file;
        bool openerSucceeds;
        bool written;
    };
    // One failure comes after the file was written, when no program opens it; the other happens
    // before writing, when the folder is missing.
    const Case cases[] = {
        {"no program opens it", home.filePath(QStringLiteral("Documents/log.xlsx")), false, true},
        {"folder missing", home.filePath(QStringLiteral("missing/log.xlsx")), true, false},
    };
    window.show();
    for (const Case &c : cases) {
        dialogs->clear();
        // A new opener per case, set to succeed or fail opening.
        RecordingDocumentOpener opener(c.openerSucceeds);
        dialogs->answerNextFile(c.file);
        window.findChild<QPushButton *>(QStringLiteral("btn_export"))->click();
        // Two dialogs: the save dialog, then the error naming the file.
        ASSERT_EQ(dialogs->asked().size(), 2) << c.what;
        EXPECT_EQ(dialogs->asked()[1].caption, QStringLiteral("错误!")) << c.what;
        EXPECT_TRUE(dialogs->asked()[1].text.contains(c.file)) << c.what << dialogs->asked()[1].text.toStdString();
        EXPECT_EQ(QFile::exists(c.file), c.written) << c.what;
    }
}

TEST_F(TfrmUserLogTest, CancellingTheSaveDialogExportsNothing)
{
    RecordingDocumentOpener opener;
    window.show();
    window.findChild<QPushButton *>(QStringLiteral("btn_export"))->click();
    // Only the save dialog is asked, and nothing is opened.
    EXPECT_EQ(dialogs->asked().size(), 1);
    EXPECT_TRUE(opener.opened().isEmpty());
}

TEST_F(TfrmUserLogTest, ExportOfAnEmptyListKeepsOneEmptyRowUnderTheHeading)
{
    window.show();
    const StringGrid grid = window.gridTexts();
    ASSERT_EQ(grid.size(), 2);
    // With nothing listed, the grid still holds one row of six empty cells under the heading.
    EXPECT_EQ(grid[1], QStringList(6, QString()));
}

TEST_F(TfrmUserLogTest, FailingQueryLeavesTheGridEmpty)
{
    log(QString(), QStringLiteral("增加显示屏"), QStringLiteral("2026-03-10 08:00:00"));
    window.show();
    window.findChild<QPushButton *>(QStringLiteral("btn_query"))->click();
    ASSERT_EQ(listedTimes().size(), 1);
    // Dropping the table makes the next query fail, and the grid is emptied instead of keeping the
    // earlier rows.
    SqlStatement::execute(database.db(), QStringLiteral("DROP TABLE Tab_UserLog"));
    window.findChild<QPushButton *>(QStringLiteral("btn_query"))->click();
    EXPECT_TRUE(listedTimes().isEmpty());
}

} // namespace
