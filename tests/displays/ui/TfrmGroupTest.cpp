/*
 * Drives the TfrmGroup dialog against a test database and checks its tree, its notices and the
 * stored rows. The fixture keeps one dialog across open() calls, so a test can close it with
 * Cancel and show it again. It selects items the way a mouse click does, by setting the current
 * item and emitting itemClicked. outline() indents each item two spaces per depth below the root
 * 全部分组, so expectations show the hierarchy. closeAndResult reports whether the showing counted as
 * a change.
 */
#include "displays/ui/TfrmGroup.h"

#include "DisplayRows.h"
#include "ScriptedDialogService.h"
#include "TestDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace DisplayRows;

class GroupDialogTest : public ::testing::Test
{
protected:
    QSqlDatabase db() const { return database.db(); }
    // Creates the dialog only once. Later calls reuse it, which tests how it resets when shown
    // again.
    void open()
    {
        if (!dialog)
            dialog = std::make_unique<TfrmGroup>();
        dialog->show();
    }
    QTreeWidget *tree() { return dialog->findChild<QTreeWidget *>("tree_group"); }
    QLineEdit *name() { return dialog->findChild<QLineEdit *>("EdtName"); }
    QPushButton *button(const char *objectName) { return dialog->findChild<QPushButton *>(objectName); }
    void click(const char *objectName) { button(objectName)->click(); }

    // Returns the first item in tree order whose column-0 text matches, or null.
    QTreeWidgetItem *item(const QString &text)
    {
        for (QTreeWidgetItemIterator it(tree()); *it != nullptr; ++it)
            if ((*it)->text(0) == text)
                return *it;
        return nullptr;
    }
    // Emits itemClicked explicitly because setCurrentItem does not emit it. A failed ASSERT
    // returns only from pick, not from the test.
    void pick(const QString &text)
    {
        QTreeWidgetItem *target = item(text);
        ASSERT_NE(target, nullptr) << text.toStdString();
        tree()->setCurrentItem(target);
        emit tree()->itemClicked(target, 0);
    }
    // Each item as "name" indented by depth, in tree order.
    QStringList outline()
    {
        QStringList lines;
        for (QTreeWidgetItemIterator it(tree()); *it != nullptr; ++it) {
            int depth = 0;
            for (QTreeWidgetItem *p = (*it)->parent(); p != nullptr; p = p->parent())
                ++depth;
            lines << QString(depth * 2, ' ') + (*it)->text(0);
        }
        return lines;
    }
    // Cancel hides the dialog. result() is Accepted only if something was saved or deleted during
    // that showing.
    int closeAndResult()
    {
        click("BtCancel");
        EXPECT_FALSE(dialog->isVisible());
        return dialog->result();
    }

    TestDatabase database;
    ScriptedDialogService::Installed dialogs;
    std::unique_ptr<TfrmGroup> dialog;
};

// Row 5, whose parent row 6 comes later, is left out, as is row 7, whose parent 99 does not exist.
// The third level (一单元) is shown with its parent expanded. A null parent counts as top level.
TEST_F(GroupDialogTest, TreeShowsGroupsUnderTheirParentsAndLeavesOutOrphans)
{
    addGroup(db(), 1, "北区");
    addGroup(db(), 5, "晚到的孙组", 6); // its parent row comes later
    addGroup(db(), 2, "一栋", 1);
    addGroup(db(), 6, "二栋", 1);
    addGroup(db(), 3, "一单元", 2);
    addGroup(db(), 4, "南'区\"", QVariant());
    addGroup(db(), 7, "孤组", 99);
    open();
    EXPECT_EQ(dialog->windowTitle(), "分组管理");
    EXPECT_EQ(outline(), QStringList({"全部分组", "  北区", "    一栋", "      一单元", "    二栋", "  南'区\""}));
    EXPECT_TRUE(item("一单元")->parent()->isExpanded());
    EXPECT_FALSE(button("BtDelete")->isEnabled());
}

// Names are trimmed. A new group goes under the selected group, or to the top level when nothing
// or the root is selected. Ids continue from 3, and top-level rows store PID 0.
TEST_F(GroupDialogTest, NewGroupsGoUnderTheSelectedItem)
{
    addGroup(db(), 1, "北区");
    addGroup(db(), 2, "一栋", 1);
    open();
    name()->setText("  顶层'组  ");
    click("BtSave");
    pick("北区");
    click("BtSubGroup");
    EXPECT_EQ(name()->text(), "");
    name()->setText("二栋");
    click("BtSave");
    pick("全部分组");
    click("BtNew");
    name()->setText("根下");
    click("BtSave");
    EXPECT_TRUE(dialogs->asked().isEmpty());
    EXPECT_EQ(outline(), QStringList({"全部分组", "  北区", "    一栋", "    二栋", "  顶层'组", "  根下"}));
    EXPECT_EQ(count(db(), "Tab_GroupInfo", "GI_Name=? and GI_ID=3 and GI_PID=0", {"顶层'组"}), 1);
    EXPECT_EQ(count(db(), "Tab_GroupInfo", "GI_Name='二栋' and GI_ID=4 and GI_PID=1"), 1);
    EXPECT_EQ(closeAndResult(), QDialog::Accepted);
}

// The display editor offers groups and their subgroups only: a subgroup takes no subgroup, whether
// asked for with "子组" or by saving a new name while a subgroup is selected. Renaming it stays.
TEST_F(GroupDialogTest, ASubgroupTakesNoSubgroup)
{
    addGroup(db(), 1, "北区");
    addGroup(db(), 2, "一栋", 1);
    open();
    pick("一栋");
    click("BtSubGroup");
    // BtNew leaves 一栋 selected, so the next save is also refused with the same notice.
    click("BtNew");
    name()->setText("一单元");
    click("BtSave");
    EXPECT_EQ(dialogs->askedTexts(),
              QStringList({"分组最多两级，子组下不能再建分组！", "分组最多两级，子组下不能再建分组！"}));
    EXPECT_EQ(count(db(), "Tab_GroupInfo"), 2);
    pick("一栋");
    name()->setText("一号栋");
    click("BtSave");
    EXPECT_EQ(outline(), QStringList({"全部分组", "  北区", "    一号栋"}));
}

// Picking the root clears the name and disables delete, while picking a group loads its name and
// enables delete. Saving a group under its own name gives no notice. After a rename, the dialog
// returns to add mode.
TEST_F(GroupDialogTest, PickingAGroupEditsItAndRenamingToItsOwnNameIsAccepted)
{
    addGroup(db(), 1, "北区");
    addGroup(db(), 2, "一栋", 1);
    open();
    pick("全部分组");
    EXPECT_EQ(name()->text(), "");
    EXPECT_FALSE(button("BtDelete")->isEnabled());
    pick("一栋");
    EXPECT_EQ(name()->text(), "一栋");
    EXPECT_TRUE(button("BtDelete")->isEnabled());
    click("BtSave");
    EXPECT_TRUE(dialogs->asked().isEmpty());
    pick("一栋");
    name()->setText("一栋'新");
    click("BtSave");
    EXPECT_EQ(outline(), QStringList({"全部分组", "  北区", "    一栋'新"}));
    EXPECT_EQ(count(db(), "Tab_GroupInfo", "GI_ID=2 and GI_PID=1 and GI_Name=?", {"一栋'新"}), 1);
    EXPECT_FALSE(button("BtDelete")->isEnabled());
    EXPECT_EQ(name()->text(), "");
}

// Names must be unique across all levels, whether or not a parent is picked. A refused save still
// clears the name and makes Cancel report Accepted.
TEST_F(GroupDialogTest, DuplicateNamesAreRefusedAtAnyLevelButStillCountAsAChange)
{
    addGroup(db(), 1, "北区'\"");
    addGroup(db(), 2, "一栋", 1);
    struct Case
    {
        const char *pickFirst;
        QString typed;
    };
    for (const Case &c : {Case{nullptr, "北区'\""}, Case{nullptr, "一栋"}, Case{"北区'\"", "一栋"}}) {
        dialogs->clear();
        open();
        if (c.pickFirst != nullptr)
            pick(c.pickFirst);
        name()->setText(c.typed);
        click("BtSave");
        EXPECT_EQ(dialogs->askedTexts(), QStringList({"已经存在相同名称的分组，请确认！"})) << c.typed.toStdString();
        EXPECT_EQ(dialogs->asked().front().caption, "提示");
        EXPECT_EQ(name()->text(), "");
        EXPECT_EQ(count(db(), "Tab_GroupInfo"), 2);
        EXPECT_EQ(closeAndResult(), QDialog::Accepted);
    }
}

// A name that is blank after trimming gives the 提示 notice. Asking for a subgroup with nothing or
// the root selected gives the 信息! notice. Nothing is stored, so Cancel gives Rejected.
TEST_F(GroupDialogTest, NoticesForAnEmptyNameAndASubgroupWithoutAGroup)
{
    open();
    name()->setText("   ");
    click("BtSave");
    click("BtSubGroup");
    pick("全部分组");
    click("BtSubGroup");
    EXPECT_EQ(dialogs->askedTexts(),
              QStringList({"请输入分组名称！", "请先选中某组，再操作！", "请先选中某组，再操作！"}));
    EXPECT_EQ(dialogs->asked().at(0).caption, "提示");
    EXPECT_EQ(dialogs->asked().at(1).caption, "信息!");
    EXPECT_EQ(count(db(), "Tab_GroupInfo"), 0);
    EXPECT_EQ(closeAndResult(), QDialog::Rejected);
}

// The first confirmation is answered No and keeps all rows. The second goes ahead and deletes only
// the 北区 row. Subgroup row 2 stays in the table with PID 1 but drops out of the tree. Display 1
// moves to group -1, and display 2 keeps group 2.
TEST_F(GroupDialogTest, DeletingAGroupUngroupsItsDisplaysAndHidesItsSubgroups)
{
    addGroup(db(), 1, "北区");
    addGroup(db(), 2, "一栋", 1);
    addGroup(db(), 3, "南区");
    addDisplay(db(), 1, "北门", "BX-GP000001", 1);
    addDisplay(db(), 2, "一栋门", "BX-GP000002", 2);
    open();
    pick("北区");
    dialogs->answerNext(DialogService::No);
    click("BtDelete");
    EXPECT_EQ(count(db(), "Tab_GroupInfo"), 3);
    EXPECT_EQ(dialogs->askedTexts(), QStringList({"确认要删除当前分组：[北区]吗？"}));
    EXPECT_EQ(dialogs->asked().front().caption, "提示:");

    dialogs->clear();
    click("BtDelete");
    EXPECT_EQ(dialogs->askedTexts(), QStringList({"确认要删除当前分组：[北区]吗？", "分组已删除！"}));
    EXPECT_EQ(outline(), QStringList({"全部分组", "  南区"}));
    EXPECT_EQ(count(db(), "Tab_GroupInfo", "GI_ID=2 and GI_PID=1"), 1);
    EXPECT_EQ(count(db(), "Tab_DisplayInfo", "DI_ID=1 and GI_ID=-1"), 1);
    EXPECT_EQ(count(db(), "Tab_DisplayInfo", "DI_ID=2 and GI_ID=2"), 1);
    EXPECT_FALSE(button("BtDelete")->isEnabled());
    EXPECT_EQ(closeAndResult(), QDialog::Accepted);
}

// Each showing resets to add mode with an empty name and delete disabled, and it lists rows saved
// earlier. A pick without a save ends that showing with Rejected.
TEST_F(GroupDialogTest, EachShowingStartsAfreshInAddMode)
{
    addGroup(db(), 1, "北区");
    open();
    name()->setText("南区");
    click("BtSave");
    EXPECT_EQ(closeAndResult(), QDialog::Accepted);
    open();
    EXPECT_EQ(outline(), QStringList({"全部分组", "  北区", "  南区"}));
    pick("北区");
    EXPECT_EQ(closeAndResult(), QDialog::Rejected);
    open();
    EXPECT_FALSE(button("BtDelete")->isEnabled());
    EXPECT_EQ(name()->text(), "");
    name()->setText("西区");
    click("BtSave");
    EXPECT_EQ(count(db(), "Tab_GroupInfo", "GI_Name='西区' and GI_PID=0"), 1);
}

} // namespace
