/*
 * Checks how DisplayTree builds itself from the group and display tables, how check marks cascade,
 * how online state is kept by number, and what a rebuild or recount keeps. The fixture nests group
 * 一栋 inside 北区, puts 无组 outside any group and gives 同号 the same number as 北门, so the ordering and
 * first-match rules show. node throws for a missing caption, so a failed lookup ends the test with
 * that caption named.
 */
#include "displays/ui/DisplayTree.h"

#include "DisplayRows.h"
#include "ScriptedDialogService.h"
#include "TestDatabase.h"

#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

namespace {

using namespace DisplayRows;

class DisplayTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        addGroup(db(), 1, "北区");
        addGroup(db(), 2, "一栋", 1);
        addGroup(db(), 3, "南区");
        addDisplay(db(), 1, "一栋东", "BX-GP000201", 2);
        addDisplay(db(), 2, "北门", "BX-GP000101", 1);
        addDisplay(db(), 3, "南门", "BX-GP000301", 3);
        addDisplay(db(), 4, "无组", "BX-GP000000", 0);
        addDisplay(db(), 5, "同号", "BX-GP000101", 0);
        tree.show();
        tree.LoadDisplayTree();
    }
    QSqlDatabase db() const { return database.db(); }

    QTreeWidgetItem *node(const QString &caption)
    {
        for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it)
            if ((*it)->text(0) == caption)
                return *it;
        throw std::runtime_error("no node " + caption.toStdString());
    }
    // The operator toggles a check box: the keyboard path of the view, as a click on the box takes.
    void userToggles(const QString &caption)
    {
        tree.setCurrentItem(node(caption));
        QTest::keyClick(tree.viewport(), Qt::Key_Space);
    }
    QStringList checked()
    {
        QStringList captions;
        for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it)
            if (DisplayTree::isChecked(*it))
                captions << (*it)->text(0);
        return captions;
    }

    TestDatabase database;
    ScriptedDialogService::Installed dialogs;
    DisplayTree tree;
};

// A group counts only the displays directly in it: 北区 holds 北门 and the group 一栋, yet reads (1).
// The root counts all 5 rows.
const QString root = "全部LED显示屏(5)";
const QString north = "[组] 北区(1)";
const QString building = "[组] 一栋(1)";
const QString south = "[组] 南区(1)";

TEST_F(DisplayTreeTest, BuildsTheNodesWithTheirDataUncheckedAndOnlyTheRootExpanded)
{
    EXPECT_EQ(tree.objectName(), "TreeVMain");
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem *top = tree.topLevelItem(0);
    EXPECT_EQ(top->text(0), root);
    EXPECT_TRUE(top->isExpanded());
    EXPECT_FALSE(node(north)->isExpanded());
    EXPECT_TRUE(checked().isEmpty());
    QTreeWidgetItem *display = node("北门(101)");
    // Each node keeps its id, number and a copy of its caption in item data roles, and its kind
    // tells root, group and display apart. The group 一栋 carries group id 2.
    EXPECT_EQ(DisplayTree::kindOf(display), DisplayTreeNode::Kind::Display);
    EXPECT_EQ(display->data(0, DisplayTree::IdRole).toInt(), 2);
    EXPECT_EQ(display->data(0, DisplayTree::GprsNumberRole).toString(), "BX-GP000101");
    EXPECT_EQ(display->data(0, DisplayTree::CaptionCopyRole).toString(), "北门(101)");
    EXPECT_EQ(DisplayTree::kindOf(node(building)), DisplayTreeNode::Kind::Group);
    EXPECT_EQ(node(building)->data(0, DisplayTree::IdRole).toInt(), 2);
    EXPECT_EQ(DisplayTree::kindOf(top), DisplayTreeNode::Kind::Root);
    EXPECT_EQ(tree.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(tree.indentation(), 19);
    EXPECT_EQ(tree.font().pixelSize(), 16);
}

TEST_F(DisplayTreeTest, AnEmptyTableGivesTheRootOnly)
{
    SqlStatement::execute(db(), "delete from Tab_DisplayInfo");
    SqlStatement::execute(db(), "delete from Tab_GroupInfo");
    tree.LoadDisplayTree();
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), "全部LED显示屏(0)");
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 0);
}

TEST_F(DisplayTreeTest, UserChecksCascadeDownAndUpUnchecksOnlyDown)
{
    userToggles("一栋东(201)");
    // Checking a display checks every ancestor. Unchecking it leaves them checked. Unchecking 北区
    // clears it and everything below it but not the root, and checking it again checks all below.
    // Tree order puts the subgroup 一栋 before the display 北门.
    EXPECT_EQ(checked(), QStringList({root, north, building, "一栋东(201)"}));
    userToggles("一栋东(201)");
    EXPECT_EQ(checked(), QStringList({root, north, building}));
    userToggles(north);
    EXPECT_EQ(checked(), QStringList({root}));
    userToggles(north);
    EXPECT_EQ(checked(), QStringList({root, north, building, "一栋东(201)", "北门(101)"}));
}

TEST_F(DisplayTreeTest, ChecksFromCodeTouchOnlyTheNodeAddressed)
{
    // setNodeChecked cascades in neither direction.
    tree.setNodeChecked(node("一栋东(201)"), true);
    EXPECT_EQ(checked(), QStringList({"一栋东(201)"}));
    tree.setNodeChecked(node(north), true);
    tree.setNodeChecked(node(north), false);
    EXPECT_EQ(checked(), QStringList({"一栋东(201)"}));
}

TEST_F(DisplayTreeTest, SelectedDisplaysAreTheCheckedAndTheHighlightedInTreeOrder)
{
    tree.setNodeChecked(node("无组(000)"), true);
    tree.setNodeChecked(node("一栋东(201)"), true);
    tree.setCurrentItem(node("南门(301)"));
    tree.MarkDisplayOnline("BX-GP000301");
    const QList<SelectedDisplay> taken = tree.takeSelectedDisplays();
    QStringList names;
    for (const SelectedDisplay &d : taken)
        names << d.name;
    // The checked 无组 and 一栋东 and the highlighted 南门 come back in tree order, with the ungrouped 无组
    // last. Taking them also checks the highlighted node.
    EXPECT_EQ(names, QStringList({"一栋东", "南门", "无组"}));
    EXPECT_EQ(taken.at(1).id, 3);
    EXPECT_EQ(taken.at(1).gprsNumber, "BX-GP000301");
    EXPECT_EQ(taken.at(1).width, 160);
    EXPECT_EQ(taken.at(1).height, 128);
    EXPECT_TRUE(taken.at(1).online);
    EXPECT_FALSE(taken.at(0).online);
    EXPECT_EQ(checked(), QStringList({"一栋东(201)", "南门(301)", "无组(000)"}));
}

TEST_F(DisplayTreeTest, AHighlightedGroupIsNoSelectedDisplay)
{
    tree.setCurrentItem(node(north));
    // A highlighted group adds no display and checks nothing.
    EXPECT_TRUE(tree.takeSelectedDisplays().isEmpty());
    EXPECT_TRUE(checked().isEmpty());
}

TEST_F(DisplayTreeTest, RequireSelectedDisplayAsksForADisplay)
{
    struct Case
    {
        QString highlighted;
        bool answer;
    };
    // No current item, the root and a group each bring the message box; only a highlighted display
    // passes without a dialog.
    for (const Case &c : {Case{"", false}, Case{root, false}, Case{north, false}, Case{"北门(101)", true}}) {
        dialogs->clear();
        tree.setCurrentItem(c.highlighted.isEmpty() ? nullptr : node(c.highlighted));
        EXPECT_EQ(tree.RequireSelectedDisplay(), c.answer) << c.highlighted.toStdString();
        const QStringList expected =
            c.answer ? QStringList() : QStringList({"请先在右边树型列表，选中某一显示屏后，再操作."});
        EXPECT_EQ(dialogs->askedTexts(), expected);
        if (!c.answer) {
            EXPECT_EQ(dialogs->asked().front().caption, "信息!");
        }
    }
}

TEST_F(DisplayTreeTest, OnlinePicturesFollowTheFirstDisplayWithTheNumber)
{
    tree.setNodeChecked(node("同号(101)"), true);
    // 北门 comes before the ungrouped 同号 in tree order, so only 北门 is marked. Matching is exact: a
    // lower-case number or one with an extra digit finds nothing and yields an empty caption.
    EXPECT_EQ(tree.MarkDisplayOnline("BX-GP000101"), "北门(101)");
    EXPECT_EQ(tree.MarkDisplayOnline("BX-GP000999"), "");
    EXPECT_EQ(tree.MarkDisplayOnline("bx-gp0000101"), "");
    EXPECT_EQ(tree.FindDisplayNodeByNumber("BX-GP000101"), node("北门(101)"));
    EXPECT_EQ(tree.FindDisplayNodeByNumber("BX-GP00010"), nullptr);
    EXPECT_TRUE(node("北门(101)")->data(0, DisplayTree::OnlineRole).toBool());
    EXPECT_FALSE(node("同号(101)")->data(0, DisplayTree::OnlineRole).toBool());
    // Online marks leave check marks alone.
    EXPECT_EQ(checked(), QStringList({"同号(101)"}));
    tree.markAllOffline();
    EXPECT_FALSE(node("北门(101)")->data(0, DisplayTree::OnlineRole).toBool());
    EXPECT_EQ(checked(), QStringList({"同号(101)"}));
}

TEST_F(DisplayTreeTest, SelectionCommandsCheckEveryNodeOrOnlyTheOnlineDisplays)
{
    tree.checkAll(true);
    // 9 nodes: the root, 3 groups and 5 displays.
    EXPECT_EQ(checked().size(), 9);
    tree.checkAll(false);
    EXPECT_TRUE(checked().isEmpty());

    tree.setNodeChecked(node(north), true);
    tree.setNodeChecked(node("无组(000)"), true);
    tree.MarkDisplayOnline("BX-GP000301");
    tree.MarkDisplayOnline("BX-GP000201");
    // The online displays are checked and the offline 无组 is unchecked, while the check on group 北区
    // stays.
    tree.checkOnlineDisplays();
    EXPECT_EQ(checked(), QStringList({north, "一栋东(201)", "南门(301)"}));
}

TEST_F(DisplayTreeTest, TheWindowsMenuPopsUpOnARightClick)
{
    QMenu menu;
    menu.addAction("刷新在线状态");
    tree.setPopupMenu(&menu);
    EXPECT_EQ(tree.contextMenuPolicy(), Qt::CustomContextMenu);
    emit tree.customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(menu.isVisible());
    menu.close();
}

TEST_F(DisplayTreeTest, DisplaysNamedByAListAreCheckedAlone)
{
    tree.checkAll(true);
    // Every earlier check, on the root and groups too, is cleared first. Unknown names are
    // skipped, and the result comes in tree order.
    tree.checkDisplaysNamed({"南门", "不存在", "北门"});
    EXPECT_EQ(checked(), QStringList({"北门(101)", "南门(301)"}));
}

// A rebuild forgets the operator's marks but not what the last online refresh reported.
TEST_F(DisplayTreeTest, RebuildingDropsChecksButKeepsTheOnlinePictures)
{
    const auto online = [this](const QString &caption) {
        return node(caption)->data(0, DisplayTree::OnlineRole).toBool();
    };
    tree.checkAll(true);
    tree.MarkDisplayOnline("BX-GP000301");
    // A number with no display yet is still remembered.
    tree.MarkDisplayOnline("BX-GP000999"); // no display yet
    tree.LoadDisplayTree();
    EXPECT_TRUE(checked().isEmpty());
    EXPECT_TRUE(online("南门(301)"));
    EXPECT_FALSE(online("北门(101)"));
    userToggles("南门(301)");
    // After the rebuild, a user toggle cascades up from a clean state.
    EXPECT_EQ(checked(), QStringList({root, south, "南门(301)"}));

    addDisplay(db(), 6, "新屏", "BX-GP000999", 0);
    tree.LoadDisplayTree();
    EXPECT_TRUE(online("新屏(999)")) << "the refresh reported its number";

    tree.markAllOffline();
    // markAllOffline forgets every remembered number, so the next rebuild shows none online.
    tree.LoadDisplayTree();
    EXPECT_FALSE(online("南门(301)"));
    EXPECT_FALSE(online("新屏(999)"));
}

// A rebuild keeps what the operator opened and where the view stood, and nothing of what was picked.
TEST_F(DisplayTreeTest, RebuildingKeepsOpenGroupsAndTheScrollPositionButNoPicks)
{
    // 60 displays with ids 10 to 69 and numbers BX-GP000010 to BX-GP000069, so 南区 counts 61 and id
    // 40 is captioned 南40(040).
    for (int id = 10; id < 70; ++id)
        addDisplay(db(), id, QString("南%1").arg(id), QString("BX-GP%1").arg(id, 6, 10, QChar('0')), 3);
    // Small enough that the list must scroll.
    tree.resize(220, 160);
    tree.LoadDisplayTree();
    node("[组] 北区(1)")->setExpanded(true);
    node("[组] 一栋(1)")->setExpanded(true);
    node("[组] 南区(61)")->setExpanded(true);
    // Opened and then closed again: only groups open at the rebuild are reopened.
    tree.collapseItem(node("[组] 一栋(1)"));
    tree.setCurrentItem(node("南40(040)"));
    tree.setNodeChecked(node("南40(040)"), true);
    tree.scrollToItem(node("南40(040)"), QAbstractItemView::PositionAtTop);
    const int scrolled = tree.verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);

    tree.LoadDisplayTree();
    EXPECT_TRUE(tree.topLevelItem(0)->isExpanded());
    EXPECT_TRUE(node("[组] 北区(1)")->isExpanded());
    EXPECT_FALSE(node("[组] 一栋(1)")->isExpanded());
    EXPECT_TRUE(node("[组] 南区(61)")->isExpanded());
    EXPECT_EQ(tree.verticalScrollBar()->value(), scrolled);
    // The same node stands at the top after the rebuild, not just the same scroll value.
    EXPECT_EQ(tree.itemAt(2, 2), node("南40(040)"));
    EXPECT_TRUE(checked().isEmpty());
    EXPECT_EQ(tree.currentItem(), nullptr);
}

TEST_F(DisplayTreeTest, RecountingRewritesCountsAndKeepsNodesChecksAndPictures)
{
    tree.MarkDisplayOnline("BX-GP000301");
    tree.setNodeChecked(node("无组(000)"), true);
    // The table loses 北门 and 同号 and gains 南二, while the tree is left untouched.
    SqlStatement::execute(db(), "delete from Tab_DisplayInfo where DI_ID in (2, 5)");
    addDisplay(db(), 6, "南二", "BX-GP000302", 3);
    tree.refreshCounts();
    EXPECT_EQ(tree.topLevelItem(0)->text(0), "全部LED显示屏(4)") << "rows of the table, not nodes";
    // Still 5 display nodes: the two deleted displays keep theirs, and 南二 gets none.
    EXPECT_EQ(tree.displayItems().size(), 5);
    EXPECT_EQ(node("[组] 北区(0)")->childCount(), 2) << "the node of the deleted display is the caller's to remove";
    EXPECT_EQ(node("[组] 南区(2)")->childCount(), 1) << "no node added";
    EXPECT_EQ(checked(), QStringList{"无组(000)"});
    EXPECT_TRUE(node("南门(301)")->data(0, DisplayTree::OnlineRole).toBool());
}

} // namespace
