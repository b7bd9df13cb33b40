/*
 * Tests FleetStatusPage, which lists each display with its state, online flag, missing and waiting
 * items and a totals line, filtered by group and state and sortable by column. The fixture fills a
 * TestDatabase with two groups, three displays and one waiting task. It builds the page with three
 * callbacks: an online check, a resend sink that records each list of displays it is handed, and a
 * totals sink that keeps the last text. Each test calls refresh before reading the grid.
 */
#include "ScriptedDialogService.h"
#include "TestDatabase.h"

#include "data/SqlStatement.h"
#include "gui/grid/ListGrid.h"
#include "transmission/ui/FleetStatusPage.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

// Three displays in two groups, none with anything delivered: 甲 and 乙 online (缺失), 丙 offline
// at a time outside its schedule (关机时段).
class FleetStatusPageTest : public ::testing::Test
{
protected:
    FleetStatusPageTest()
    {
        SqlStatement::execute(database.db(),
                              "INSERT INTO Tab_GroupInfo (GI_ID,GI_Name,GI_PID) VALUES (1,'北区',0),(2,'南区',0)");
        // The only window in this schedule is 00:00-00:01, so 丙 is expected to be outside its
        // schedule at the time the test runs. 甲 and 乙 get an empty schedule.
        const char *offAllDay = "00:00-00:01,99:99-99:99,99:99-99:99,";
        for (const auto &[id, group, name, schedule] :
             {std::tuple{1, 1, "甲", ""}, std::tuple{2, 1, "乙", ""}, std::tuple{3, 2, "丙", offAllDay}})
            SqlStatement::execute(
                database.db(),
                "INSERT INTO Tab_DisplayInfo (DI_ID,GI_ID,DI_Name,DI_IP,DI_OnTime,DI_IsNet) VALUES (?,?,?,?,?,5)",
                {id, group, QString::fromUtf8(name), QStringLiteral("BX-GP00000%1").arg(id),
                 QString::fromUtf8(schedule)});
        // 乙 has a waiting brightness task beside its missing items.
        SqlStatement::execute(
            database.db(),
            "INSERT INTO TabTasklist (CMDID,DI_ID,PI_ID,PI_CMD,SubmitState) VALUES (9,2,0,242,'未提交')");
    }

    // Reads one field for every grid row in the order shown, so the comparisons see the effect of
    // filters and sorting.
    QStringList column(const QString &field) const
    {
        QStringList texts;
        for (int row = 0; row < page.grid()->rowCount(); ++row)
            texts << page.grid()->model().text(row, field);
        return texts;
    }

    TestDatabase database;
    ScriptedDialogService::Installed dialogs;
    std::vector<std::vector<FleetStatus::Display>> resent;
    QString totals;
    // The online check answers false only for id 3, which makes 丙 the single offline display.
    FleetStatusPage page{{[](int id) { return id != 3; },
                          [this](const std::vector<FleetStatus::Display> &displays) { resent.push_back(displays); },
                          [this](const QString &text) { totals = text; }}};
};

TEST_F(FleetStatusPageTest, ShowsEveryDisplayWithItsStateMissingAndWaitingItemsAndTotals)
{
    page.refresh();
    EXPECT_EQ(page.grid()->objectName(), "grd_fleetstatus");
    EXPECT_EQ(column("DI_Name"), (QStringList{"甲", "乙", "丙"}));
    EXPECT_EQ(column("State"), (QStringList{"缺失", "缺失", "关机时段"}));
    EXPECT_EQ(column("Online"), (QStringList{"是", "是", "否"}));
    EXPECT_EQ(column("Missing"),
              (QStringList{"播放列表、定时开关机、亮度", "播放列表、定时开关机", "播放列表、定时开关机、亮度"}));
    EXPECT_EQ(column("Waiting"), (QStringList{"", "亮度", ""}));
    // 丙 is offline but is counted under 关机时段, not 离线, so its schedule state wins over being
    // offline in both the State column and the totals.
    EXPECT_EQ(totals, "一致:0  待发送:0  缺失:2  离线:0  关机时段:1");
    // Rows take the colour of their state.
    const QAbstractItemModel &model = page.grid()->model();
    // Cells in different columns of rows with the same state share a background, so the colour
    // follows the row's state rather than the cell.
    EXPECT_EQ(model.data(model.index(0, 0), Qt::BackgroundRole), model.data(model.index(1, 5), Qt::BackgroundRole));
    EXPECT_NE(model.data(model.index(0, 0), Qt::BackgroundRole), model.data(model.index(2, 0), Qt::BackgroundRole));
}

TEST_F(FleetStatusPageTest, FiltersByGroupAndStateAndSortsByAColumn)
{
    page.refresh();
    auto *group = page.findChild<QComboBox *>("cmb_fleet_group");
    auto *state = page.findChild<QComboBox *>("cmb_fleet_state");
    group->setCurrentText("南区");
    EXPECT_EQ(column("DI_Name"), QStringList{"丙"});
    // The totals are recounted over the filtered rows only.
    EXPECT_EQ(totals, "一致:0  待发送:0  缺失:0  离线:0  关机时段:1");
    // Index 0 is the all-groups entry, so this clears the group filter before the state filter is
    // set.
    group->setCurrentIndex(0);
    state->setCurrentText("缺失");
    EXPECT_EQ(column("DI_Name"), (QStringList{"甲", "乙"}));

    // The filters stay through a refresh.
    page.refresh();
    EXPECT_EQ(column("DI_Name"), (QStringList{"甲", "乙"}));

    state->setCurrentIndex(0);
    QHeaderView *header = page.grid()->view()->horizontalHeader();
    // Clicking header section 8 sorts by that column, and a second click reverses the direction. 甲
    // keeps its place before 丙 in both directions.
    emit header->sectionClicked(8);
    EXPECT_EQ(column("DI_Name"), (QStringList{"甲", "丙", "乙"}));
    emit header->sectionClicked(8);
    EXPECT_EQ(column("DI_Name"), (QStringList{"乙", "甲", "丙"}));
}

// The page opens on every group; displays without a group have an entry of their own, named, and
// the chosen entry stays through a refresh.
TEST_F(FleetStatusPageTest, OpensOnAllGroupsAndNamesTheDisplaysWithoutAGroup)
{
    SqlStatement::execute(
        database.db(),
        "INSERT INTO Tab_DisplayInfo (DI_ID,GI_ID,DI_Name,DI_IP,DI_IsNet) VALUES (4,0,'丁','BX-GP000004',5)");
    page.refresh();
    auto *group = page.findChild<QComboBox *>("cmb_fleet_group");
    QStringList entries;
    for (int index = 0; index < group->count(); ++index)
        entries << group->itemText(index);
    // The all-groups entry comes first, then the groups in order, then the entry for displays
    // without a group.
    EXPECT_EQ(entries, (QStringList{"全部分组", "北区", "南区", "未分组"}));
    EXPECT_EQ(group->currentText(), "全部分组");
    EXPECT_EQ(column("DI_Name"), (QStringList{"甲", "乙", "丙", "丁"}));
    group->setCurrentText("未分组");
    EXPECT_EQ(column("DI_Name"), QStringList{"丁"});
    page.refresh();
    EXPECT_EQ(group->currentText(), "未分组");
    EXPECT_EQ(column("DI_Name"), QStringList{"丁"});
}

TEST_F(FleetStatusPageTest, ResendTakesTheSelectedRowsOrElseEveryShownRow)
{
    page.refresh();
    auto *resend = page.findChild<QPushButton *>("btn_fleet_resend");
    page.findChild<QComboBox *>("cmb_fleet_group")->setCurrentText("北区");
    // With no row selected, the click resends every row the 北区 filter shows, here two.
    resend->click();
    page.grid()->view()->selectRow(1);
    // Once a row is selected, only that row, 乙, is resent.
    resend->click();
    ASSERT_EQ(resent.size(), 2u);
    EXPECT_EQ(resent[0].size(), 2u);
    ASSERT_EQ(resent[1].size(), 1u);
    EXPECT_EQ(resent[1][0].info.name, "乙");
}

} // namespace
