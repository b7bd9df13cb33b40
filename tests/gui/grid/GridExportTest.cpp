/*
 * Tests the grid's export command from end to end, using scripted dialog answers, a recording
 * document opener and temporary program and home folders. The fixture gives the grid three columns
 * and two rows. It then moves the third column to the front and hides the second, so the tests can
 * check that the export follows what the view shows and not the model's order. Each test queues
 * answers before calling exportRows, which returns the written path, or an empty string when
 * nothing was written. The test then checks the file, the dialogs that were asked and the paths
 * handed to the opener.
 */
#include "gui/grid/ListGrid.h"

#include "RecordingDocumentOpener.h"
#include "ScriptedDialogService.h"
#include "TempHomeFolder.h"
#include "TempProgramFolder.h"
#include "XlsxTestReader.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTableView>

#include <gtest/gtest.h>

#include <optional>

namespace {

class GridExport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each column pairs a field name with its header text, and each row gives one text per
        // column in model order.
        grid.setColumns({{QStringLiteral("DI_ID"), QStringLiteral("编号")},
                         {QStringLiteral("DI_Name"), QStringLiteral("名称")},
                         {QStringLiteral("DI_IP"), QStringLiteral("GPRS号码")}});
        // The first name holds a comma, which the CSV test expects to be written quoted.
        grid.model().setRows({{QStringLiteral("1"), QStringLiteral("南门, 东侧"), QStringLiteral("13800000001")},
                              {QStringLiteral("2"), QStringLiteral("北门"), QStringLiteral("13800000002")}});
        // Shown as: GPRS号码 | 编号 (名称 hidden).
        grid.view()->horizontalHeader()->moveSection(2, 0);
        // hideSection takes a logical index, so the name column is hidden even though the move
        // above changed the visual order.
        grid.view()->horizontalHeader()->hideSection(1);
    }

    // Members are built in declaration order, so the folders, the installed dialog service and the
    // opener exist before the grid, and the grid is destroyed first.
    TempProgramFolder folder;
    TempHomeFolder home{true};
    ScriptedDialogService::Installed dialogs;
    RecordingDocumentOpener opener;
    // The grid's name also gives the suggested export file name, as the destination test below
    // checks.
    ListGrid grid{QStringLiteral("grd_program_leds")};
};

TEST_F(GridExport, XlsxHoldsTheShownColumnsInTheirShownOrder)
{
    const QString path = folder.filePath(QStringLiteral("leds.xlsx"));
    dialogs->answerNextFile(path);
    EXPECT_EQ(grid.exportRows(), path);
    XlsxTestReader sheet;
    ASSERT_EQ(sheet.read(path), QString());
    // Positions are (row, column) counted from 1: row 1 holds the shown headers, rows 2 and 3 the
    // data, and no cell from the hidden column appears.
    const std::map<XlsxTestReader::Position, QString> expected = {
        {{1, 1}, QStringLiteral("GPRS号码")},    {{1, 2}, QStringLiteral("编号")},
        {{2, 1}, QStringLiteral("13800000001")}, {{2, 2}, QStringLiteral("1")},
        {{3, 1}, QStringLiteral("13800000002")}, {{3, 2}, QStringLiteral("2")},
    };
    // Only the text of each cell is kept, so the comparison ignores any other cell attributes the
    // reader reports.
    std::map<XlsxTestReader::Position, QString> written;
    for (const auto &[position, cell] : sheet.cells)
        written[position] = cell.text;
    EXPECT_EQ(written, expected);
    // The file dialog, then the notice naming the file; the folder stays closed unless asked.
    EXPECT_EQ(dialogs->askedTexts(), (QStringList{QString(), QStringLiteral("已导出到文件：") + path}));
    // The second question is the notice, which offers both a plain Ok and opening the folder.
    EXPECT_EQ(dialogs->asked()[1].buttons, DialogService::Ok | DialogService::OpenFolder);
    EXPECT_EQ(opener.opened(), QStringList{path});
}

TEST_F(GridExport, TheNoticeOpensTheFilesFolderWhenAsked)
{
    const QString path = folder.filePath(QStringLiteral("leds.xlsx"));
    for (const bool folderOpens : {true, false}) {
        // Cleared on each pass so that the indexes into asked() start again at 0.
        dialogs->clear();
        // The expectation below shows that this opener, made inside the loop, receives this pass's
        // opens; its argument decides whether opening the folder succeeds.
        RecordingDocumentOpener folderOpener(folderOpens);
        dialogs->answerNextFile(path);
        dialogs->answerNext(DialogService::OpenFolder);
        EXPECT_EQ(grid.exportRows(), path);
        EXPECT_EQ(folderOpener.opened(), (QStringList{path, folder.path()})) << folderOpens;
        // When the folder fails to open, a third message reports it, naming that folder.
        ASSERT_EQ(dialogs->asked().size(), folderOpens ? 2 : 3) << folderOpens;
        if (!folderOpens) {
            EXPECT_EQ(dialogs->asked()[2].text, QStringLiteral("无法打开文件夹：") + folder.path());
        }
    }
}

// A call posted before the export runs while the file is written: the window keeps handling events
// meanwhile, with the grid's export command disabled until the write has ended.
TEST_F(GridExport, TheWindowKeepsHandlingEventsDuringTheWriteWithExportDisabled)
{
    QAction *exportAction = grid.menuAction(QStringLiteral("grid_export"));
    ASSERT_NE(exportAction, nullptr);
    for (const char *name : {"leds.xlsx", "leds.csv"}) {
        std::optional<bool> enabledDuringExport;
        // The queued call can only run if events are handled while trigger() is still writing; it
        // records the action's state at that moment.
        QMetaObject::invokeMethod(
            &grid, [&] { enabledDuringExport = exportAction->isEnabled(); }, Qt::QueuedConnection);
        const QString path = folder.filePath(QString::fromLatin1(name));
        dialogs->answerNextFile(path);

        exportAction->trigger();

        // Comparing with an optional separates a call that never ran (empty) from one that ran
        // while the action was still enabled.
        EXPECT_EQ(enabledDuringExport, std::optional(false)) << name;
        EXPECT_TRUE(exportAction->isEnabled()) << name;
        EXPECT_TRUE(QFile::exists(path)) << name;
    }
    // Both passes open their written file through the fixture's opener, so two paths are recorded.
    EXPECT_EQ(opener.opened().size(), 2);
}

TEST_F(GridExport, CsvIsChosenByTheFileName)
{
    // With the name column shown again, all three columns are written in the shown order: GPRS
    // number, id, name.
    grid.view()->horizontalHeader()->showSection(1);
    // The upper-case suffix checks that the format is chosen from the suffix regardless of case.
    const QString path = folder.filePath(QStringLiteral("leds.CSV"));
    dialogs->answerNextFile(path);
    EXPECT_EQ(grid.exportRows(), path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The expected file starts with the UTF-8 byte order mark, ends every line with CRLF, and
    // quotes only the field that contains a comma.
    EXPECT_EQ(
        file.readAll(),
        QByteArray("\xEF\xBB\xBF")
            + QStringLiteral("GPRS号码,编号,名称\r\n13800000001,1,\"南门, 东侧\"\r\n13800000002,2,北门\r\n").toUtf8());
}

TEST_F(GridExport, CancelledDialogWritesNothing)
{
    // No file answer is queued, so the scripted file dialog comes back without a path and nothing
    // is written.
    EXPECT_EQ(grid.exportRows(), QString());
    EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral("*.xlsx"), QStringLiteral("*.csv")}).isEmpty());
    // Only the file dialog was asked; no notice follows a cancel.
    EXPECT_EQ(dialogs->asked().size(), 1);
}

TEST_F(GridExport, UnwritableFileIsReportedNamingItAndNotOpened)
{
    const QString path = folder.filePath(QStringLiteral("no/such/folder/leds.xlsx"));
    dialogs->answerNextFile(path);
    // A path inside a folder that does not exist cannot be written, so the export returns an empty
    // string.
    EXPECT_EQ(grid.exportRows(), QString());
    ASSERT_EQ(dialogs->asked().size(), 2);
    EXPECT_TRUE(dialogs->asked()[1].text.startsWith(QStringLiteral("导出失败：")));
    EXPECT_TRUE(dialogs->asked()[1].text.contains(path));
    EXPECT_EQ(dialogs->asked()[1].caption, QStringLiteral("错误!"));
    // A failed write is never handed to the opener.
    EXPECT_TRUE(opener.opened().isEmpty());
}

TEST(GridExportDestination, TheSaveDialogStartsInTheDocumentsFolderOrElseAtHome)
{
    for (const bool withDocuments : {true, false}) {
        TempProgramFolder folder;
        // The argument decides whether the temporary home has a Documents folder, which changes
        // where the save dialog starts.
        TempHomeFolder home(withDocuments);
        ScriptedDialogService::Installed dialogs;
        ListGrid grid(QStringLiteral("grd_proglist_all"));
        // No answer is queued, so the dialog is only asked; its suggested path is all this test
        // reads.
        grid.exportRows();
        ASSERT_EQ(dialogs->asked().size(), 1);
        const QString expected = withDocuments ? home.filePath(QStringLiteral("Documents/grd_proglist_all.xlsx"))
                                               : home.filePath(QStringLiteral("grd_proglist_all.xlsx"));
        EXPECT_EQ(dialogs->asked()[0].suggested, expected) << withDocuments;
        EXPECT_FALSE(expected.startsWith(QDir::tempPath() + QStringLiteral("/marqueelink"))) << withDocuments;
    }
}

// A chosen name without a suffix gets ".xlsx" appended, and the returned path carries that suffix.
TEST_F(GridExport, ANameWithoutSuffixBecomesAWorkbook)
{
    dialogs->answerNextFile(folder.filePath(QStringLiteral("leds")));
    EXPECT_EQ(grid.exportRows(), folder.filePath(QStringLiteral("leds.xlsx")));
    XlsxTestReader sheet;
    EXPECT_EQ(sheet.read(folder.filePath(QStringLiteral("leds.xlsx"))), QString());
}

// Without a program that opens the file the operator still learns where it is.
TEST(GridExportOpening, AFailingOpenerProducesAVisibleMessageNamingTheFile)
{
    TempProgramFolder folder;
    ScriptedDialogService::Installed dialogs;
    // This opener is built to fail, so opening the written file does not succeed.
    RecordingDocumentOpener opener(false);
    ListGrid grid(QStringLiteral("grd_proglist_all"));
    grid.setColumns({{QStringLiteral("PI_ID"), QStringLiteral("节目编号")}});
    const QString path = folder.filePath(QStringLiteral("programs.xlsx"));
    dialogs->answerNextFile(path);
    EXPECT_EQ(grid.exportRows(), path);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(opener.opened(), QStringList{path});
    ASSERT_EQ(dialogs->asked().size(), 2);
    EXPECT_TRUE(dialogs->asked()[1].text.contains(path)) << dialogs->asked()[1].text.toStdString();
    // The failure to open is shown with the critical icon.
    EXPECT_EQ(dialogs->asked()[1].icon, DialogService::Icon::Critical);
}

} // namespace
