#include "gui/grid/ListGrid.h"

#include "ScriptedDialogService.h"
#include "TempProgramFolder.h"
#include "XlsxTestReader.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

class GridExport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        grid.setColumns({{QStringLiteral("DI_ID"), QStringLiteral("编号")},
                         {QStringLiteral("DI_Name"), QStringLiteral("名称")},
                         {QStringLiteral("DI_IP"), QStringLiteral("GPRS号码")}});
        grid.model().setRows({{QStringLiteral("1"), QStringLiteral("南门, 东侧"), QStringLiteral("13800000001")},
                              {QStringLiteral("2"), QStringLiteral("北门"), QStringLiteral("13800000002")}});
        // Shown as: GPRS号码 | 编号 (名称 hidden).
        grid.view()->horizontalHeader()->moveSection(2, 0);
        grid.view()->horizontalHeader()->hideSection(1);
    }

    TempProgramFolder folder;
    ScriptedDialogService::Installed dialogs;
    ListGrid grid{QStringLiteral("grd_program_leds")};
};

TEST_F(GridExport, XlsxHoldsTheShownColumnsInTheirShownOrder)
{
    const QString path = folder.filePath(QStringLiteral("leds.xlsx"));
    dialogs->answerNextFile(path);
    EXPECT_EQ(grid.exportRows(), path);
    XlsxTestReader sheet;
    ASSERT_EQ(sheet.read(path), QString());
    const std::map<XlsxTestReader::Position, QString> expected = {
        {{1, 1}, QStringLiteral("GPRS号码")}, {{1, 2}, QStringLiteral("编号")},
        {{2, 1}, QStringLiteral("13800000001")}, {{2, 2}, QStringLiteral("1")},
        {{3, 1}, QStringLiteral("13800000002")}, {{3, 2}, QStringLiteral("2")},
    };
    std::map<XlsxTestReader::Position, QString> written;
    for (const auto &[position, cell] : sheet.cells)
        written[position] = cell.text;
    EXPECT_EQ(written, expected);
    EXPECT_EQ(dialogs->askedTexts(), QStringList{QString()}); // the file dialog only, no message
}

TEST_F(GridExport, CsvIsChosenByTheFileName)
{
    grid.view()->horizontalHeader()->showSection(1);
    const QString path = folder.filePath(QStringLiteral("leds.CSV"));
    dialogs->answerNextFile(path);
    EXPECT_EQ(grid.exportRows(), path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(),
              QByteArray("\xEF\xBB\xBF") + QStringLiteral("GPRS号码,编号,名称\r\n13800000001,1,\"南门, 东侧\"\r\n13800000002,2,北门\r\n").toUtf8());
}

TEST_F(GridExport, CancelledDialogWritesNothing)
{
    EXPECT_EQ(grid.exportRows(), QString());
    EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral("*.xlsx"), QStringLiteral("*.csv")}).isEmpty());
    EXPECT_EQ(dialogs->asked().size(), 1);
}

TEST_F(GridExport, UnwritableFileIsReported)
{
    dialogs->answerNextFile(folder.filePath(QStringLiteral("no/such/folder/leds.xlsx")));
    EXPECT_EQ(grid.exportRows(), QString());
    ASSERT_EQ(dialogs->asked().size(), 2);
    EXPECT_TRUE(dialogs->asked()[1].text.startsWith(QStringLiteral("导出失败：")));
}

} // namespace
