/*
 * Tests DisplayImport end to end: each test writes a display list as CSV or XLSX into the test
 * database's folder, imports it, and checks the report and the display and group tables. The
 * import is all or nothing: any bad row or header problem leaves both tables as they were, and the
 * report names every bad line with its message. registerRows flattens both tables into texts so a
 * whole register can be compared at once, and fleet builds the large file used for bulk and
 * single-error runs.
 */
#include "common/AppError.h"
#include "data/SqlStatement.h"
#include "displays/import/DisplayImport.h"

#include "DisplayListFile.h"
#include "DisplayRows.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// A display list row in the full header's column order.
QStringList displayRow(const QString &name, const QString &group, const QString &number, const QString &width = "160",
                       const QString &height = "128", const QString &place = "", const QString &mobile = "",
                       const QString &remark = "", const QString &schedule = "", const QString &brightness = "1")
{
    // Column order matches DisplayListFile::fullHeader. Width 160, height 128 and brightness 1
    // serve as the defaults when a test does not care about them.
    return {name, group, number, width, height, place, mobile, remark, schedule, brightness};
}

QString gprsNumber(int n)
{
    // Six digits, zero-padded, so 7 gives BX-GP000007, eleven characters in all.
    return QStringLiteral("BX-GP%1").arg(n, 6, 10, QLatin1Char('0'));
}

QString fleetGroup(int n)
{
    // Cycles through 20 group indexes, so 1,000 displays give 50 to each group.
    const int group = (n - 1) % 20;
    if (group < 5)
        return QStringLiteral("区%1").arg(group + 1);
    const int street = group - 5;
    // Indexes 5 to 19 are streets, three per region. Display 7 has index 6, street 1, region 1,
    // street 2, giving 区1\街1-2. The first arg fills both %1 places.
    return QStringLiteral("区%1\\街%1-%2").arg(street / 3 + 1).arg(street % 3 + 1);
}

// 1,000 displays in 20 groups, 50 in each: five regions with three streets each, the streets
// written as "region\street".
DisplayListFile fleet()
{
    DisplayListFile file{DisplayListFile::fullHeader(), {}};
    for (int n = 1; n <= 1000; ++n) {
        const QString group = fleetGroup(n);
        // Brightness is n mod 16, spanning the allowed 0 to 15; display 7 gets 7 and display 105
        // gets 9.
        file.rows << displayRow(QStringLiteral("屏%1").arg(n), group, gprsNumber(n), "160", "128",
                                QStringLiteral("路口%1").arg(n),
                                QStringLiteral("1380000%1").arg(n, 4, 10, QLatin1Char('0')),
                                QStringLiteral("备注%1").arg(n), "7:30-9:00,17:00-19:30", QString::number(n % 16));
    }
    return file;
}

// The register as one text per display and one per group, names in place of ids.
QStringList registerRows(const QSqlDatabase &db)
{
    QStringList rows;
    // A left join, so a top-level group still appears, with an empty parent name.
    SqlStatement groups(db,
                        "select g.GI_Name, p.GI_Name from Tab_GroupInfo g left join Tab_GroupInfo p "
                        "on p.GI_ID=g.GI_PID order by g.GI_ID");
    groups.exec();
    while (groups.next())
        rows << "group " + groups.value(0).toString() + " in " + groups.value(1).toString();
    SqlStatement displays(db,
                          "select d.DI_ID, d.DI_Name, g.GI_Name, d.DI_IP, d.DI_Width, d.DI_Height, d.DI_IsNet, "
                          "d.DI_OnTime, d.DI_OffTime, d.DI_ComTrueIP, d.DI_Company, d.DI_Port from Tab_DisplayInfo d "
                          "left join Tab_GroupInfo g on g.GI_ID=d.GI_ID order by d.DI_ID");
    displays.exec();
    while (displays.next()) {
        QStringList fields;
        // Twelve fields in the select's order, joined by |.
        for (int i = 0; i < 12; ++i)
            fields << displays.value(i).toString();
        rows << fields.join('|');
    }
    return rows;
}

class DisplayImportTest : public ::testing::Test
{
protected:
    DisplayImportReport import(const DisplayListFile &file, const char *name = "list.csv")
    {
        const QString path = database.folder().filePath(QString::fromUtf8(name));
        if (path.endsWith(".xlsx"))
            file.writeXlsx(path);
        else
            file.writeCsv(path);
        return DisplayImport(database.db()).importFile(path);
    }
    int count(const QString &table) { return DisplayRows::count(database.db(), table); }

    TestDatabase database;
};

TEST_F(DisplayImportTest, AThousandDisplaysInTwentyGroupsAreAddedWithTheirGroups)
{
    const DisplayImportReport report = import(fleet());
    ASSERT_TRUE(report.succeeded()) << report.badRowTexts().join('\n').toStdString();
    EXPECT_EQ(report.displaysAdded, 1000);
    EXPECT_EQ(report.groupsAdded, 20);
    EXPECT_EQ(report.summary(), QStringLiteral("已导入显示屏 1000 个，新建分组 20 个。"));
    EXPECT_EQ(count("Tab_DisplayInfo"), 1000);
    EXPECT_EQ(count("Tab_GroupInfo"), 20);
    // Only the five regions are top level, stored with parent 0.
    EXPECT_EQ(DisplayRows::count(database.db(), "Tab_GroupInfo", "GI_PID=0"), 5);

    // Reading a display text by column: brightness lands in DI_IsNet, the schedule in DI_OnTime,
    // the place in DI_OffTime, the mobile number in DI_ComTrueIP and the remark in DI_Company.
    // Every imported display gets port 27694.
    const QStringList rows = registerRows(database.db());
    EXPECT_TRUE(rows.contains("group 街3-2 in 区3"));
    // Row 8 of the file (display 7): every field as the editor stores it, a new display's port.
    EXPECT_TRUE(rows.contains("7|屏7|街1-2|BX-GP000007|160|128|7|07:30-09:00,17:00-19:30,99:99-99:99,|路口7|"
                              "13800000007|备注7|27694"))
        << rows.mid(20, 8).join('\n').toStdString();
    EXPECT_TRUE(rows.contains("105|屏105|区5|BX-GP000105|160|128|9|07:30-09:00,17:00-19:30,99:99-99:99,|路口105|"
                              "13800000105|备注105|27694"));
    // Counts displays whose group holds a number other than 50; zero means every group got exactly
    // 50.
    EXPECT_EQ(DisplayRows::count(database.db(), "Tab_DisplayInfo d",
                                 "(select count(*) from Tab_DisplayInfo e where "
                                 "e.GI_ID=d.GI_ID)<>50"),
              0)
        << "each group holds 50 displays";
}

TEST_F(DisplayImportTest, OneBadRowAmongAThousandImportsNothingAndNamesItsLine)
{
    DisplayListFile file = fleet();
    file.rows[736][2] = "BX-GP00737"; // ten characters, on line 738 of the file
    const DisplayImportReport report = import(file);
    ASSERT_EQ(report.badRowTexts(), QStringList{"第 738 行：请修改显示屏GPRS编号长度: 11位."});
    EXPECT_EQ(report.summary(), QStringLiteral("导入失败：1 行有误，未导入任何显示屏。"));
    // One bad row among a thousand still leaves both tables empty.
    EXPECT_EQ(count("Tab_DisplayInfo"), 0);
    EXPECT_EQ(count("Tab_GroupInfo"), 0);
}

TEST_F(DisplayImportTest, EveryBadRowIsNamedWithTheEditorsMessageAndNothingIsStored)
{
    DisplayRows::addGroup(database.db(), 1, "北区");
    DisplayRows::addGroup(database.db(), 2, "一街", 1);
    DisplayRows::addGroup(database.db(), 3, "南区");
    // The stored 老屏 and BX-GP000900 make later rows duplicates of existing data.
    DisplayRows::addDisplay(database.db(), 1, "老屏", "BX-GP000900", 1);
    struct Case
    {
        QStringList row;
        const char *message; // nullptr for a good row
    };
    // Names are trimmed, so a name of spaces counts as missing. Names and numbers are checked
    // against the register and against earlier rows of the file, good ones such as 好屏 included.
    // Width must be 16 to 160, height 16 to 128 and brightness 0 to 15. A schedule hour may have
    // one digit but a minute may not. Groups take at most two levels, an existing subgroup must
    // sit under the named parent, and a parent must be top level.
    const Case cases[] = {
        {displayRow("好屏", "北区\\一街", "BX-GP000001"), nullptr},
        {displayRow("  ", "", "BX-GP000002"), "请输入显示屏名称！"},
        {displayRow("老屏", "", "BX-GP000003"), "已经存在相同名称的显示屏，请确认！"},
        {displayRow("好屏", "", "BX-GP000004"), "已经存在相同名称的显示屏，请确认！"},
        {displayRow("甲", "", "BX-GP0000xx"), "请设置显示屏GPRS编号."},
        {displayRow("乙", "", "BX-GP0000123"), "请修改显示屏GPRS编号长度: 11位."},
        {displayRow("丙", "", "BX-GP000900"), "您指定的GPRS编号已存在，请重新输入!"},
        {displayRow("丁", "", "BX-GP000001"), "您指定的GPRS编号已存在，请重新输入!"},
        {displayRow("戊", "", "BX-GP000005", "宽"), "显示屏宽度须为 16 到 160 之间的整数：宽"},
        {displayRow("己", "", "BX-GP000006", "160", "129"), "显示屏高度须为 16 到 128 之间的整数：129"},
        {displayRow("庚", "", "BX-GP000007", "0"), "显示屏宽度须为 16 到 160 之间的整数：0"},
        {displayRow("辛", "", "BX-GP000008", "160", "128", "", "", "", "", "16"), "亮度须为 0 到 15 之间的整数：16"},
        {displayRow("壬", "", "BX-GP000009", "160", "128", "", "", "", "7:3-9:00"),
         "定时开关时间段应为至多三段 hh:mm-hh:mm，以逗号分隔：7:3-9:00"},
        {displayRow("癸", "", "BX-GP000010", "160", "128", "", "", "",
                    "07:00-08:00,09:00-10:00,11:00-12:00,13:00-14:00"),
         "定时开关时间段应为至多三段 hh:mm-hh:mm，以逗号分隔：07:00-08:00,09:00-10:00,11:00-12:00,13:00-14:00"},
        {displayRow("子", "北区\\一街\\小巷", "BX-GP000011"), "分组最多两级（上级\\下级）：北区\\一街\\小巷"},
        {displayRow("丑", "北区\\ ", "BX-GP000012"), "分组名称不能为空：北区\\"},
        {displayRow("寅", "南区\\一街", "BX-GP000013"), "分组[一街]已存在，但不在[南区]之下"},
        {displayRow("卯", "一街\\小巷", "BX-GP000014"), "分组[一街]不是顶层分组"},
        // A name or number given twice is wrong even when its first row failed for another reason.
        {displayRow("辛", "", "BX-GP000015"), "已经存在相同名称的显示屏，请确认！"},
        {displayRow("辰", "", "BX-GP000005"), "您指定的GPRS编号已存在，请重新输入!"},
        {displayRow("巳", "新区", "BX-GP000016"), nullptr},
    };
    DisplayListFile file{DisplayListFile::fullHeader(), {QStringList{}}}; // an empty line first: rows start on line 3
    QStringList expected;
    for (const Case &c : cases) {
        file.rows << c.row;
        if (c.message)
            expected << QStringLiteral("第 %1 行：%2").arg(file.rows.size() + 1).arg(QString::fromUtf8(c.message));
    }
    const QStringList before = registerRows(database.db());

    const DisplayImportReport report = import(file);

    EXPECT_EQ(report.badRowTexts(), expected);
    EXPECT_EQ(report.displaysAdded, 0);
    EXPECT_EQ(report.groupsAdded, 0);
    EXPECT_EQ(registerRows(database.db()), before) << "neither the good rows nor the group 新区 are stored";
}

TEST_F(DisplayImportTest, HeaderProblemsAreReportedOnTheHeaderLine)
{
    struct Case
    {
        QStringList header;
        const char *message;
    };
    // Unknown columns are listed before missing ones, all joined into the header line's single
    // report text. The name and GPRS number columns are required.
    const Case cases[] = {
        {{"显示屏名称", "所属分组"}, "缺少列：GPRS编号(11位)"},
        {{"GPRS编号(11位)"}, "缺少列：显示屏名称"},
        {{"显示屏名称", "GPRS编号(11位)", "显示屏颜色"}, "未知的列：显示屏颜色"},
        {{"显示屏名称", "GPRS编号(11位)", "备注：", "备注"}, "列重复：备注"},
        {{"名称", "编号"}, "未知的列：名称；未知的列：编号；缺少列：显示屏名称；缺少列：GPRS编号(11位)"},
    };
    for (const Case &c : cases) {
        // Blank lines before the header are passed over; the header's own line is named.
        const DisplayListFile file{{}, {QStringList{" ", ""}, c.header, QStringList{"屏", "BX-GP000001"}}};
        const DisplayImportReport report = import(file);
        EXPECT_EQ(report.badRowTexts(), QStringList{QStringLiteral("第 3 行：") + QString::fromUtf8(c.message)})
            << c.message;
    }
    // No case stores a display, though each has a well-formed data row after its header.
    EXPECT_EQ(count("Tab_DisplayInfo"), 0);
}

TEST_F(DisplayImportTest, AFileWithoutAHeaderRowIsRefused)
{
    const DisplayListFile blank{{}, {QStringList{" ", ""}}};
    // The inner try checks the message and rethrows, so EXPECT_THROW still sees an AppError.
    EXPECT_THROW(
        {
            try {
                import(blank);
            } catch (const AppError &error) {
                EXPECT_EQ(error.message(), QStringLiteral("文件中没有表头行"));
                throw;
            }
        },
        AppError);
}

TEST_F(DisplayImportTest, ColumnsMayStandInAnyOrderAndMissingOnesTakeTheEditorsDefaults)
{
    DisplayRows::addGroup(database.db(), 4, "北区");
    DisplayRows::addGroup(database.db(), 5, "一街", 4);
    // Header cells match after spaces and a trailing colon of either width are trimmed. A column
    // with an empty header is ignored, so its cell reaches no register field.
    const DisplayListFile file{{"GPRS编号(11位)：", "所属分组:", " 显示屏名称 ", ""},
                               {{"BX-GP000001", "北区", "甲", "ignored"},
                                {"BX-GP000002", "一街", "乙"},
                                {"BX-GP000003", "北区\\一街", "丙"},
                                {"BX-GP000004", "", "丁"},
                                {"BX-GP000005", "北区\\二街", "戊"}}};
    const DisplayImportReport report = import(file);
    ASSERT_TRUE(report.succeeded()) << report.badRowTexts().join('\n').toStdString();
    // A bare subgroup name finds the existing 一街, as does 北区\一街; only 二街 under 北区 is new.
    EXPECT_EQ(report.groupsAdded, 1);
    // What absent columns become: width 160, height 128, brightness 1 and the default schedule.
    // Place, mobile and remark stay empty, and the port is 27694.
    const QString defaults = "|160|128|1|07:00-09:30,16:30-19:00,99:99-99:99,||||27694";
    EXPECT_EQ(
        registerRows(database.db()),
        (QStringList{"group 北区 in ", "group 一街 in 北区", "group 二街 in 北区", "1|甲|北区|BX-GP000001" + defaults,
                     "2|乙|一街|BX-GP000002" + defaults, "3|丙|一街|BX-GP000003" + defaults,
                     "4|丁||BX-GP000004" + defaults, "5|戊|二街|BX-GP000005" + defaults}));
}

TEST_F(DisplayImportTest, CsvAndXlsxFilesGiveTheSameRegister)
{
    DisplayListFile file{DisplayListFile::fullHeader(), {}};
    // A comma, quotes and a line break inside fields, an empty middle schedule slot, and the
    // brightness limits 0 and 15 must all survive both formats.
    file.rows << displayRow("北一", "北区\\一街", "BX-GP000001", "96", "64", "北门, 东侧", "13800138000", "说\"明\"",
                            "6:00-8:00,,18:00-22:00", "0")
              << displayRow("南一", "南区", "BX-GP000002", "160", "128", "多行\n地址", "", "", "", "15")
              << displayRow("无组", "", "BX-GP000003");
    ASSERT_TRUE(import(file, "list.csv").succeeded());
    const QStringList fromCsv = registerRows(database.db());
    // Emptying both tables lets the second import give the same ids, which the comparison
    // includes.
    SqlStatement::execute(database.db(), "delete from Tab_DisplayInfo");
    SqlStatement::execute(database.db(), "delete from Tab_GroupInfo");

    const DisplayImportReport report = import(file, "list.xlsx");

    ASSERT_TRUE(report.succeeded()) << report.badRowTexts().join('\n').toStdString();
    EXPECT_EQ(registerRows(database.db()), fromCsv);
    // The empty middle slot becomes the second slot's default, 16:30-19:00.
    EXPECT_TRUE(fromCsv.contains("1|北一|一街|BX-GP000001|96|64|0|06:00-08:00,16:30-19:00,18:00-22:00,|北门, 东侧|"
                                 "13800138000|说\"明\"|27694"))
        << fromCsv.join('\n').toStdString();
}

} // namespace
