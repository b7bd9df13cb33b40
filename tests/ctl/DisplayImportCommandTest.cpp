/*
 * Exercises display import on a CSV and an XLSX file. A good file adds its displays, and any
 * groups its group paths name, with one operation-log entry. A file with bad rows names each one
 * on standard error and imports none. A missing, unnamed or headerless file is refused with its
 * reason.
 */
#include "CtlDatabase.h"

#include "documents/XlsxFileWriter.h"

#include <QFile>
#include <QJsonObject>

namespace {

using CtlDisplayImportTest = CtlDatabase;

// EXPECT rather than ASSERT lets it return the path to the caller; a failed open still marks the
// test as failed.
QString writeCsv(const QString &path, const QByteArray &content)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
}

TEST_F(CtlDisplayImportTest, AGoodFileAddsEveryDisplayWithItsGroupsAndOneLogEntry)
{
    expectSuccess({"group", "add", "北区"});
    // 北区 already exists, so the path 北区\一街 adds only the group 一街 under it, hence one new group;
    // the second row's empty brightness lists as 1.
    const QString file = writeCsv(folder.filePath("fleet.csv"),
                                  "显示屏名称,所属分组,GPRS编号(11位),亮度\r\n"
                                  "北门,北区\\一街,BX-GP000001,7\r\n"
                                  "南门,,BX-GP000002,\r\n");
    const CtlOutcome imported = ctl({"display", "import", file});
    ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
    EXPECT_EQ(imported.out.trimmed(), QStringLiteral("已导入显示屏 2 个，新建分组 1 个。"));

    const QJsonArray displays = listing({"displays"});
    EXPECT_EQ(column(displays, "name"), (QStringList{"北门", "南门"}));
    EXPECT_EQ(column(displays, "group"), (QStringList{"一街", ""}));
    EXPECT_EQ(column(displays, "brightness"), (QStringList{"7", "1"}));
    EXPECT_EQ(column(listing({"groups"}), "parent"), (QStringList{"", "北区"}));
    const QJsonArray log = listing({"userlog"});
    EXPECT_EQ(column(log, "信息"), QStringList{"导入显示屏"});
    // The log entry's user-name column holds the file name.
    EXPECT_EQ(column(log, "用户名"), QStringList{"fleet.csv"});
}

TEST_F(CtlDisplayImportTest, AFileWithBadRowsNamesEachOnStandardErrorAndImportsNothing)
{
    Sheet sheet;
    const QList<QStringList> rows = {{"显示屏名称", "GPRS编号(11位)", "所属分组"},
                                     {"甲", "BX-GP000001", "新区"},
                                     {},
                                     {"乙", "BX-GP1", ""},
                                     {"甲", "BX-GP000003", ""}};
    // Rows and columns are 1-based and empty cells are never set, so the empty third row stays
    // blank and the bad rows keep their sheet numbers 4 and 5.
    for (int row = 0; row < rows.size(); ++row)
        for (int column = 0; column < rows[row].size(); ++column)
            if (!rows[row][column].isEmpty())
                sheet.setText(row + 1, column + 1, rows[row][column]);
    const QString file = folder.filePath("fleet.xlsx");
    ASSERT_TRUE(XlsxFileWriter::write(sheet, file).isEmpty());

    const CtlOutcome imported = ctl({"display", "import", file});

    EXPECT_EQ(imported.status, 1);
    // Row 4 has a short number and row 5 repeats the name in row 2; row 2 itself is good, yet
    // nothing is imported, not even its group.
    EXPECT_EQ(imported.err.trimmed().split('\n'),
              (QStringList{"第 4 行：请修改显示屏GPRS编号长度: 11位.", "第 5 行：已经存在相同名称的显示屏，请确认！",
                           "导入失败：2 行有误，未导入任何显示屏。"}));
    EXPECT_TRUE(imported.out.isEmpty());
    EXPECT_TRUE(listing({"displays"}).isEmpty());
    EXPECT_TRUE(listing({"groups"}).isEmpty());
    EXPECT_TRUE(listing({"userlog"}).isEmpty());
}

TEST_F(CtlDisplayImportTest, AFileThatCannotBeReadIsRefusedWithItsReason)
{
    const QString missing = folder.filePath("none.csv");
    expectFailure({"display", "import", missing},
                  QStringLiteral("不能打开文件：") + missing + "（No such file or directory）");
    expectFailure({"display", "import"}, QStringLiteral("缺少文件名"));
    // A file holding one blank line has no header row.
    const QString empty = writeCsv(folder.filePath("empty.csv"), "\r\n");
    expectFailure({"display", "import", empty}, QStringLiteral("文件中没有表头行"));
}

} // namespace
