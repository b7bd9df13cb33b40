/*
 * Drives the tree's add, edit, delete and group commands through their real dialogs, each handled
 * by a whenShown callback, while message boxes take scripted answers. The fixture starts with
 * group 北区' holding 北门, and 南门'" outside any group. These names carry quote characters that must
 * survive every query and caption. Hooks record status texts, online refreshes and the displays a
 * schedule send would reach, the last taken from the tree's selection at the moment of sending.
 */
#include "displays/DisplayStore.h"
#include "displays/ui/DisplayTree.h"
#include "displays/ui/DisplayTreeCommands.h"
#include "displays/ui/TfrmDisplayInfo.h"
#include "displays/ui/TfrmGroup.h"
#include "displays/ui/TimeSlotEdit.h"

#include "DisplayRows.h"
#include "ModalDriver.h"
#include "ScriptedDialogService.h"
#include "TestDatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

namespace {

using namespace DisplayRows;

void click(QWidget &dialog, const char *button)
{
    dialog.findChild<QPushButton *>(QLatin1String(button))->click();
}

class DisplayTreeCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        addGroup(db(), 1, "北区'");
        addDisplay(db(), 1, "北门", "BX-GP000101", 1);
        addDisplay(db(), 2, "南门'\"", "BX-GP000201", 0);
        tree->show();
        tree->LoadDisplayTree();
        commands->hooks().showStatus = [this](const QString &text) { statusTexts << text; };
        commands->hooks().refreshOnline = [this] { ++onlineRefreshes; };
        commands->hooks().sendSchedule = [this] { scheduleSentTo << tree->takeSelectedDisplays(); };
    }
    void TearDown() override { delete tree; }

    QSqlDatabase db() const { return database.db(); }
    // Returns nullptr for a missing caption, so tests can check that a node is gone. A display
    // caption ends in the last three characters of its number (BX-GP000101 gives 北门(101)), and a
    // group caption reads [组] name(count).
    QTreeWidgetItem *node(const QString &caption)
    {
        for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it)
            if ((*it)->text(0) == caption)
                return *it;
        return nullptr;
    }
    QStringList logRows()
    {
        QStringList rows;
        // Each log row as "user name|information".
        SqlStatement s(db(), "select U_Name, UL_Information from Tab_UserLog");
        s.exec();
        while (s.next())
            rows << s.value(0).toString() + "|" + s.value(1).toString();
        return rows;
    }
    QStringList sentNames() const
    {
        QStringList names;
        for (const SelectedDisplay &d : scheduleSentTo)
            names << d.name;
        return names;
    }

    TestDatabase database;
    ScriptedDialogService::Installed dialogs;
    DisplayTree *tree = new DisplayTree;
    DisplayTreeCommands *commands = new DisplayTreeCommands(tree);
    QStringList statusTexts;
    int onlineRefreshes = 0;
    QList<SelectedDisplay> scheduleSentTo;
};

TEST_F(DisplayTreeCommandsTest, AddingUnderAHighlightedGroupPreselectsItAndLogsTheAddition)
{
    // The highlighted group becomes the editor's preselected group, so the saved 西门 lands in 北区'
    // and the group's count goes from 1 to 2.
    tree->setCurrentItem(node("[组] 北区'(1)"));
    whenShown<TfrmDisplayInfo>([](TfrmDisplayInfo &editor) {
        EXPECT_EQ(editor.findChild<QComboBox *>("CobGroup")->currentText(), "北区'");
        editor.findChild<QLineEdit *>("EdtDisplayName")->setText("西门");
        editor.findChild<QLineEdit *>("edt_trueip")->setText("BX-GP000301");
        click(editor, "BtSave");
    });
    commands->TBAddDisplayClick();
    EXPECT_NE(node("[组] 北区'(2)"), nullptr);
    EXPECT_NE(node("西门(301)"), nullptr);
    // Adding logs an empty user name and calls for no online refresh.
    EXPECT_EQ(logRows(), QStringList({"|增加显示屏"}));
    EXPECT_EQ(onlineRefreshes, 0);
}

TEST_F(DisplayTreeCommandsTest, AddingWithNothingHighlightedHighlightsTheRootAndCancelChangesNothing)
{
    whenShown<TfrmDisplayInfo>([](TfrmDisplayInfo &editor) {
        EXPECT_EQ(editor.findChild<QComboBox *>("CobGroup")->currentText(), "");
        click(editor, "BtCancel");
    });
    commands->TBAddDisplayClick();
    // With nothing highlighted the command highlights the root, and the root stays highlighted
    // after the cancel.
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
    EXPECT_TRUE(logRows().isEmpty());
}

TEST_F(DisplayTreeCommandsTest, EditingLogsRebuildsAndOffersToSendAChangedSchedule)
{
    struct Case
    {
        const char *what;
        int answer;
        QStringList sent;
        int refreshes;
    };
    // Both answers run on one fixture, so each pass resets the dialogs, records and log and
    // reloads the tree.
    for (const Case &c : {Case{"Yes", DialogService::Yes, {"北门"}, 1}, Case{"No", DialogService::No, {}, 0}}) {
        dialogs->clear();
        scheduleSentTo.clear();
        onlineRefreshes = 0;
        SqlStatement::execute(db(), "delete from Tab_UserLog");
        tree->LoadDisplayTree();
        tree->setCurrentItem(node("北门(101)"));
        whenShown<TfrmDisplayInfo>([](TfrmDisplayInfo &editor) {
            auto *slot = editor.findChild<TimeSlotEdit *>("MaskEdit3");
            // Flips between two values, so the schedule changes whichever value the last pass
            // saved.
            slot->setText(slot->slotText() == "20:00-21:00" ? "20:00-22:00" : "20:00-21:00");
            click(editor, "BtSave");
        });
        // The first answer closes the success box and the second answers the send question. Yes
        // sends to 北门 and refreshes once; No does neither.
        dialogs->answerNext(DialogService::Ok);
        dialogs->answerNext(c.answer);
        commands->TBEditDisplayClick();
        EXPECT_EQ(dialogs->askedTexts(),
                  QStringList({"显示屏信息保存成功！", "您修改了显示屏定时开关时间表，是否现在发送至显示屏？"}))
            << c.what;
        EXPECT_EQ(dialogs->asked().at(1).caption, "确认!") << c.what;
        EXPECT_EQ(sentNames(), c.sent) << c.what;
        EXPECT_EQ(onlineRefreshes, c.refreshes) << c.what;
        EXPECT_EQ(logRows(), QStringList({"北门|修改显示屏"})) << c.what;
    }
}

TEST_F(DisplayTreeCommandsTest, ScheduleSendFailsVisiblyWhenTheNumberChanged)
{
    tree->setCurrentItem(node("北门(101)"));
    whenShown<TfrmDisplayInfo>([](TfrmDisplayInfo &editor) {
        // Changing the number together with a schedule ends in the failure message and no send,
        // yet with one refresh. The rebuilt tree shows 北门(109).
        editor.findChild<QLineEdit *>("edt_trueip")->setText("BX-GP000109");
        editor.findChild<TimeSlotEdit *>("MaskEdit1")->setText("05:00-06:00");
        click(editor, "BtSave");
    });
    commands->TBEditDisplayClick();
    EXPECT_EQ(dialogs->askedTexts().last(), "调用自动发送失败，请工发送:菜单[控制管理]->[发送定时开关机]");
    EXPECT_TRUE(scheduleSentTo.isEmpty());
    EXPECT_EQ(onlineRefreshes, 1);
    EXPECT_NE(node("北门(109)"), nullptr);
}

TEST_F(DisplayTreeCommandsTest, RewritingEverySchedulePicksTheOnlineDisplays)
{
    tree->MarkDisplayOnline("BX-GP000201"); // the last online refresh found 南门
    tree->setCurrentItem(node("北门(101)"));
    whenShown<TfrmDisplayInfo>([](TfrmDisplayInfo &editor) {
        // This button changes every display's schedule, so the question names all displays.
        click(editor, "btn_sendallled");
        click(editor, "BtSave");
    });
    // 北门 was highlighted before the edit, yet only the online 南门'" is sent to.
    commands->TBEditDisplayClick();
    EXPECT_EQ(dialogs->askedTexts().last(), "您修改了所有显示屏定时开关时间表，是否现在发送至显示屏？");
    EXPECT_EQ(onlineRefreshes, 1);
    // The rebuilt tree still shows 南门 online, so the schedule reaches it.
    EXPECT_EQ(sentNames(), QStringList({"南门'\""}));
}

TEST_F(DisplayTreeCommandsTest, EditingWithoutAScheduleChangeRefreshesOnlineAndCancelDoesNothing)
{
    tree->setCurrentItem(node("南门'\"(201)"));
    whenShown<TfrmDisplayInfo>([](TfrmDisplayInfo &editor) {
        EXPECT_EQ(editor.findChild<QLineEdit *>("EdtDisplayName")->text(), "南门'\"");
        click(editor, "BtSave");
    });
    commands->TBEditDisplayClick();
    // Saving with no schedule change shows only the success box, then refreshes once.
    EXPECT_EQ(dialogs->askedTexts(), QStringList({"显示屏信息保存成功！"}));
    EXPECT_EQ(onlineRefreshes, 1);
    EXPECT_EQ(logRows(), QStringList({"南门'\"|修改显示屏"}));

    tree->setCurrentItem(node("南门'\"(201)"));
    // Cancel adds no refresh and no log row.
    whenShown<TfrmDisplayInfo>([](TfrmDisplayInfo &editor) { click(editor, "BtCancel"); });
    commands->TBEditDisplayClick();
    EXPECT_EQ(onlineRefreshes, 1);
    EXPECT_EQ(logRows().size(), 1);
}

TEST_F(DisplayTreeCommandsTest, DisplayCommandsNeedTheLoginAndAHighlightedDisplay)
{
    // With editing disabled, both commands return before any dialog.
    commands->hooks().editingEnabled = [] { return false; };
    tree->setCurrentItem(node("北门(101)"));
    commands->TBEditDisplayClick();
    commands->SMenuDelDisplayClick();
    EXPECT_TRUE(dialogs->asked().isEmpty());

    commands->hooks().editingEnabled = [] { return true; };
    // A highlighted group is no display, so the delete command asks for one and deletes nothing.
    tree->setCurrentItem(node("[组] 北区'(1)"));
    commands->SMenuDelDisplayClick();
    EXPECT_EQ(dialogs->askedTexts(), QStringList({"请先在右边树型列表，选中某一显示屏后，再操作."}));
    EXPECT_EQ(count(db(), "Tab_DisplayInfo"), 2);
}

TEST_F(DisplayTreeCommandsTest, DeletingADisplayAsksRemovesItsNodeAndLogs)
{
    // Program 10 is linked only to 南门'", while program 11 is linked to both displays. Deleting
    // 南门'" therefore removes 10 and keeps 11, which 北门 still uses.
    addProgram(db(), 10);
    addProgram(db(), 11);
    link(db(), 10, 2);
    link(db(), 11, 2);
    link(db(), 11, 1);
    tree->setCurrentItem(node("南门'\"(201)"));
    // No leaves the row, its programs and the online state untouched.
    dialogs->answerNext(DialogService::No);
    commands->SMenuDelDisplayClick();
    EXPECT_EQ(dialogs->askedTexts(), QStringList({"您确认要删除显示屏[南门'\"]吗？"}));
    EXPECT_EQ(dialogs->asked().front().caption, "提示:");
    EXPECT_EQ(count(db(), "Tab_DisplayInfo"), 2);
    EXPECT_EQ(onlineRefreshes, 0);

    // The No was used up by the first call, so this second call goes through.
    commands->SMenuDelDisplayClick();
    EXPECT_EQ(node("南门'\"(201)"), nullptr);
    EXPECT_EQ(count(db(), "Tab_DisplayInfo"), 1);
    EXPECT_EQ(count(db(), "Tab_ProgramInfo", "PI_ID=10"), 0);
    EXPECT_EQ(count(db(), "Tab_ProgramInfo", "PI_ID=11"), 1);
    EXPECT_EQ(statusTexts, QStringList({"显示屏[南门'\"]信息删除成功！"}));
    EXPECT_EQ(logRows(), QStringList({"南门'\"|删除显示屏"}));
    EXPECT_EQ(onlineRefreshes, 1);
}

TEST_F(DisplayTreeCommandsTest, DeletingADisplayThatIsGoneOrThatTheDatabaseRefuses)
{
    // Renaming the row behind 北门 puts its node out of step with the table. The command then
    // reports the display as missing and stops without a refresh.
    SqlStatement::execute(db(), "update Tab_DisplayInfo set DI_Name='改名' where DI_ID=1");
    tree->setCurrentItem(node("北门(101)"));
    commands->SMenuDelDisplayClick();
    EXPECT_EQ(dialogs->askedTexts().last(), "当前显示屏[北门]不存在！");
    EXPECT_EQ(dialogs->asked().last().caption, "提示");
    EXPECT_EQ(onlineRefreshes, 0);

    // The trigger makes the delete fail inside the database. The status text carries the failure
    // and the database's own message, the node and log stay as they were, and the refresh still
    // runs.
    SqlStatement::execute(
        db(), "CREATE TRIGGER refuse BEFORE DELETE ON Tab_DisplayInfo BEGIN SELECT RAISE(ABORT,'refused'); END");
    tree->setCurrentItem(node("南门'\"(201)"));
    commands->SMenuDelDisplayClick();
    ASSERT_EQ(statusTexts.size(), 1);
    EXPECT_TRUE(statusTexts.front().startsWith("显示屏[南门'\"]信息删除失败！")) << statusTexts.front().toStdString();
    EXPECT_TRUE(statusTexts.front().contains("refused"));
    EXPECT_NE(node("南门'\"(201)"), nullptr);
    EXPECT_TRUE(logRows().isEmpty());
    EXPECT_EQ(onlineRefreshes, 1);
}

TEST_F(DisplayTreeCommandsTest, GroupDialogReloadsTheTreeOnlyAfterAChange)
{
    tree->setNodeChecked(node("北门(101)"), true);
    // Cancel with no change rebuilds nothing, so the check mark on 北门 stays.
    whenShown<TfrmGroup>([](TfrmGroup &dialog) { click(dialog, "BtCancel"); });
    commands->SMenuGroupClick();
    EXPECT_TRUE(DisplayTree::isChecked(node("北门(101)")));

    // Saving a group rebuilds the tree once the dialog closes. The new empty group appears, and
    // the check marks are gone.
    whenShown<TfrmGroup>([](TfrmGroup &dialog) {
        dialog.findChild<QLineEdit *>("EdtName")->setText("南区");
        click(dialog, "BtSave");
        click(dialog, "BtCancel");
    });
    commands->SMenuGroupClick();
    EXPECT_NE(node("[组] 南区(0)"), nullptr);
    EXPECT_FALSE(DisplayTree::isChecked(node("北门(101)")));
}

// The operator's open groups survive every command that changes the register; the counts follow it.
TEST_F(DisplayTreeCommandsTest, OpenGroupsAndCountsFollowAddDeleteAndGroupEdits)
{
    addGroup(db(), 2, "南区");
    addDisplay(db(), 3, "南一", "BX-GP000301", 2);
    tree->LoadDisplayTree();
    // Only 北区' is opened by hand; the root is open after every load.
    node("[组] 北区'(1)")->setExpanded(true);
    const auto openGroups = [this] {
        QStringList open;
        for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it)
            if ((*it)->isExpanded())
                open << (*it)->text(0);
        return open;
    };

    tree->setCurrentItem(node("[组] 北区'(1)"));
    whenShown<TfrmDisplayInfo>([](TfrmDisplayInfo &editor) {
        editor.findChild<QLineEdit *>("EdtDisplayName")->setText("西门");
        editor.findChild<QLineEdit *>("edt_trueip")->setText("BX-GP000401");
        click(editor, "BtSave");
    });
    commands->TBAddDisplayClick();
    // The root now counts 4 display rows and 北区' counts 2.
    EXPECT_EQ(openGroups(), QStringList({"全部LED显示屏(4)", "[组] 北区'(2)"})) << "after adding";

    tree->setNodeChecked(node("南门'\"(201)"), true);
    tree->setCurrentItem(node("西门(401)"));
    // Yes removes 西门 and its node without a rebuild, and the counts fall to 3 and 1.
    dialogs->answerNext(DialogService::Yes);
    commands->SMenuDelDisplayClick();
    EXPECT_EQ(openGroups(), QStringList({"全部LED显示屏(3)", "[组] 北区'(1)"})) << "after deleting";
    EXPECT_NE(node("[组] 南区(1)"), nullptr);
    EXPECT_TRUE(DisplayTree::isChecked(node("南门'\"(201)"))) << "a deletion rebuilds nothing";

    whenShown<TfrmGroup>([](TfrmGroup &groups) {
        groups.findChild<QLineEdit *>("EdtName")->setText("西区");
        click(groups, "BtSave");
        click(groups, "BtCancel");
    });
    commands->SMenuGroupClick();
    EXPECT_EQ(openGroups(), QStringList({"全部LED显示屏(3)", "[组] 北区'(1)"})) << "after the group dialog";
    EXPECT_NE(node("[组] 西区(0)"), nullptr);
    EXPECT_FALSE(DisplayTree::isChecked(node("南门'\"(201)"))) << "a rebuild drops the check marks";
}

} // namespace
