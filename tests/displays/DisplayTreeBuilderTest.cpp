/*
 * Tests that DisplayTreeBuilder turns the group and display tables into a captioned tree, and that
 * DisplayDeletion removes a display along with any program left on no display. Each test fills a
 * fresh TestDatabase through the DisplayRows helpers. It then checks single node fields or the
 * whole tree flattened by outline.
 */
#include "displays/DisplayDeletion.h"
#include "displays/DisplayTreeBuilder.h"

#include "DisplayRows.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

namespace {

using namespace DisplayRows;
using Kind = DisplayTreeNode::Kind;

// "caption" for each node, children indented, for whole-tree comparisons.
QStringList outline(const DisplayTreeNode &node, const QString &indent = "")
{
    // Parent before children, each level indented two more spaces than its parent, so a whole tree
    // compares as one flat list of lines.
    QStringList lines{indent + node.caption};
    for (const DisplayTreeNode &child : node.children)
        lines << outline(child, indent + "  ");
    return lines;
}

class DisplayTreeBuilderTest : public ::testing::Test
{
protected:
    // A new builder on every call, so each build reads the tables as they stand at that moment.
    DisplayTreeNode build() { return DisplayTreeBuilder(database.db()).build(); }
    TestDatabase database;
};

TEST_F(DisplayTreeBuilderTest, EmptyTablesGiveTheRootOnly)
{
    const DisplayTreeNode root = build();
    EXPECT_EQ(root.kind, Kind::Root);
    EXPECT_EQ(root.id, 0);
    EXPECT_EQ(root.caption, "全部LED显示屏(0)");
    EXPECT_TRUE(root.children.empty());
}

TEST_F(DisplayTreeBuilderTest, BuildsTwoLevelsOfGroupsAndHidesDeeperOnes)
{
    const QSqlDatabase db = database.db();
    addGroup(db, 1, "北区");
    addGroup(db, 2, "一栋", 1);
    addGroup(db, 3, "一单元", 2);
    addGroup(db, 4, "南区'\"", QVariant());
    addDisplay(db, 1, "北门", "BX-GP000101", 1);
    addDisplay(db, 2, "一栋东", "BX-GP000201", 2);
    addDisplay(db, 3, "单元口", "BX-GP000301", 3);
    addDisplay(db, 4, "北门二", "BX-GP000102", 1);
    addDisplay(db, 5, "无组", "BX-GP000000", 0);
    addDisplay(db, 6, "已删组", "BX-GP000999", -1);
    addDisplay(db, 7, "旧组", "BX-GP000888", 77);
    addDisplay(db, 8, "南'\"门", "BX-GP000401", 4);

    // On each level groups come before displays. A group's count covers only the displays directly
    // in it, so 北区 shows 2 though 一栋 holds one more. Group 3 is a third level and is left out with
    // its display, yet the root still counts all 8. Displays whose group is 0, -1 or 77 (77 has no
    // group row) hang from the root. A display caption ends with the last three characters of its
    // number, so BX-GP000101 gives 101.
    EXPECT_EQ(outline(build()),
              QStringList({"全部LED显示屏(8)", "  [组] 北区(2)", "    [组] 一栋(1)", "      一栋东(201)",
                           "    北门(101)", "    北门二(102)", "  [组] 南区'\"(1)", "    南'\"门(401)", "  无组(000)",
                           "  已删组(999)", "  旧组(888)"}));
}

TEST_F(DisplayTreeBuilderTest, NodesCarryKindIdNameNumberAndSize)
{
    addGroup(database.db(), 5, "G");
    SqlStatement::execute(database.db(),
                          "insert into Tab_DisplayInfo (DI_ID,GI_ID,DI_Name,DI_IP,DI_Width,DI_Height) "
                          "values (12,5,'D','BX-GP000abc',96,32)");
    const DisplayTreeNode root = build();
    ASSERT_EQ(root.children.size(), 1u);
    const DisplayTreeNode &group = root.children.front();
    EXPECT_EQ(group.kind, Kind::Group);
    EXPECT_EQ(group.id, 5);
    EXPECT_EQ(group.name, "G");
    ASSERT_EQ(group.children.size(), 1u);
    const DisplayTreeNode &display = group.children.front();
    EXPECT_EQ(display.kind, Kind::Display);
    EXPECT_EQ(display.id, 12);
    EXPECT_EQ(display.name, "D");
    EXPECT_EQ(display.gprsNumber, "BX-GP000abc");
    EXPECT_EQ(display.width, 96);
    EXPECT_EQ(display.height, 32);
    // The caption suffix is the number's last three characters even when they are not digits.
    EXPECT_EQ(display.caption, "D(abc)");
}

TEST_F(DisplayTreeBuilderTest, DeletingADisplayDeletesProgramsLinkedOnlyToIt)
{
    const QSqlDatabase db = database.db();
    addDisplay(db, 1, "A", "BX-GP000001", 0);
    addDisplay(db, 2, "B", "BX-GP000002", 0);
    for (int program : {10, 11, 12})
        addProgram(db, program);
    link(db, 10, 1); // only on A
    link(db, 11, 1); // on A and B
    link(db, 11, 2);
    link(db, 12, 2); // only on B

    // Program 10 is then on no display and is deleted; 11 is still on display 2 and stays; every
    // link row of display 1 goes.
    DisplayDeletion(db).remove(1);

    EXPECT_EQ(count(db, "Tab_DisplayInfo", "DI_ID=?", {1}), 0);
    EXPECT_EQ(count(db, "Tab_DisplayInfo", "DI_ID=?", {2}), 1);
    EXPECT_EQ(count(db, "Tab_ProgramInfo", "PI_ID=?", {10}), 0);
    EXPECT_EQ(count(db, "Tab_ProgramInfo", "PI_ID=?", {11}), 1);
    EXPECT_EQ(count(db, "Tab_ProgramInfo", "PI_ID=?", {12}), 1);
    EXPECT_EQ(count(db, "Tab_ProgramAttach", "DI_ID=?", {1}), 0);
    EXPECT_EQ(count(db, "Tab_ProgramAttach", "DI_ID=?", {2}), 2);
}

} // namespace
