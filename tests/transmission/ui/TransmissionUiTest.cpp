/*
 * Tests Tfrm_confirm, the dialog that shows a SendConfirmation before sending, and TaskListPage
 * with its task grid. The confirmation tests prepare the dialog with an action, display names, an
 * estimate (frames, bytes, parallel queues, milliseconds), and conflicts or existing tasks. They
 * then check the caption, memo, labels, visible controls and the answer a button click leaves. The
 * task list tests insert rows through TaskTable into a TestDatabase and read them back with
 * RefreshTaskGrid.
 */
#include "QtPrinters.h"
#include "ScriptedDialogService.h"
#include "TestDatabase.h"

#include "data/SqlStatement.h"
#include "gui/grid/ListGrid.h"
#include "transmission/tasks/TaskTable.h"
#include "transmission/ui/TaskListPage.h"
#include "transmission/ui/Tfrm_confirm.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

TEST(Tfrm_confirm, ListsTheDisplaysUnderTheActionCaption)
{
    struct Case
    {
        const char *button;
        SendConfirmation::Answer answer;
    };
    // The estimate {2, 80, 1, 2100} is shown as 2 frames, 80 bytes, 1 queue and 2.1 seconds, the
    // milliseconds divided by 1000. The conflict entry for display 7 is listed as name, then its
    // text.
    const SendConfirmation powerOff{QStringLiteral("关电"),
                                    {QStringLiteral("屏A"), QStringLiteral("O'Brien")},
                                    {2, 80, 1, 2100},
                                    {{7, QStringLiteral("屏A"), QStringLiteral("「开电」尚未提交，与「关电」相反")}}};
    // Each button leaves its own answer, and rearm stays false because the box is never touched.
    for (const Case &c :
         {Case{"btn_confirm", SendConfirmation::Answer::Go}, Case{"btn_cancel", SendConfirmation::Answer::Cancel},
          Case{"btn_replace", SendConfirmation::Answer::Replace}}) {
        Tfrm_confirm dialog;
        dialog.prepare(powerOff);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("请确认对以下显示屏操作：关电"));
        // Names are listed one per line, and the apostrophe in O'Brien passes through unchanged.
        EXPECT_EQ(dialog.memo()->toPlainText(), QStringLiteral("屏A\nO'Brien"));
        EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lbl_estimate"))->text(),
                  QStringLiteral("共2帧，80字节，1个队列并行，预计2.1秒送达"));
        EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lbl_conflicts"))->text(),
                  QStringLiteral("以下等待中的任务与本次操作冲突：\n屏A：「开电」尚未提交，与「关电」相反"));
        dialog.show();
        dialog.findChild<QPushButton *>(QString::fromLatin1(c.button))->click();
        EXPECT_EQ(dialog.answer().answer, c.answer) << c.button;
        EXPECT_FALSE(dialog.answer().rearm) << c.button;
    }
}

TEST(Tfrm_confirm, WithNothingToSendSaysWhyAndOffersNoConfirmation)
{
    Tfrm_confirm dialog;
    // The dialog is prepared twice so the test can check that the second, empty confirmation
    // clears what the first one put in.
    dialog.prepare({QStringLiteral("开电"),
                    {QStringLiteral("屏A")},
                    {1, 40, 1, 1050},
                    {{7, QStringLiteral("屏A"), QStringLiteral("冲突")}}});
    // With no displays and an emptyReason, the estimate label shows the reason, and the confirm,
    // replace, conflict and rearm controls are hidden.
    SendConfirmation nothing(QStringLiteral("校时"), {}, {});
    nothing.emptyReason = QStringLiteral("没有选中的显示屏");
    dialog.prepare(nothing);
    dialog.show();
    EXPECT_TRUE(dialog.memo()->toPlainText().isEmpty()) << "the memo is emptied first";
    EXPECT_FALSE(dialog.findChild<QPushButton *>(QStringLiteral("btn_replace"))->isVisible());
    EXPECT_FALSE(dialog.findChild<QLabel *>(QStringLiteral("lbl_conflicts"))->isVisible());
    EXPECT_FALSE(dialog.findChild<QPushButton *>(QStringLiteral("btn_confirm"))->isVisible());
    EXPECT_FALSE(dialog.findChild<QCheckBox *>(QStringLiteral("chk_rearm"))->isVisible());
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lbl_estimate"))->text(),
              QStringLiteral("没有要发送的内容：没有选中的显示屏"));
}

TEST(Tfrm_confirm, TheBoxToSendExistingTasksAgainSwitchesTheFiguresAndTheReply)
{
    // 1050 ms is shown as 1.1 seconds, rounded to one decimal.
    SendConfirmation schedule(QStringLiteral("定时开关机"), {QStringLiteral("屏A"), QStringLiteral("屏B")},
                              {1, 46, 1, 1050});
    // Existing tasks are listed as not being sent again, and rearmEstimate holds the figures for
    // sending them anyway.
    schedule.existing = {{QStringLiteral("屏A"), QStringLiteral("定时开关机"), QStringLiteral("已提交")}};
    schedule.rearmEstimate = {2, 92, 1, 2100};
    Tfrm_confirm dialog;
    dialog.prepare(schedule);
    dialog.show();
    auto *rearm = dialog.findChild<QCheckBox *>(QStringLiteral("chk_rearm"));
    auto *estimate = dialog.findChild<QLabel *>(QStringLiteral("lbl_estimate"));
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lbl_existing"))->text(),
              QStringLiteral("以下显示屏已有相同的任务，本次不会发送：\n屏A：「定时开关机」已提交"));
    ASSERT_TRUE(rearm->isVisible());
    EXPECT_FALSE(rearm->isChecked());
    EXPECT_EQ(estimate->text(), QStringLiteral("共1帧，46字节，1个队列并行，预计1.1秒送达"));
    // Checking the box swaps the estimate to rearmEstimate; confirming then reports rearm as true.
    rearm->setChecked(true);
    EXPECT_EQ(estimate->text(), QStringLiteral("共2帧，92字节，1个队列并行，预计2.1秒送达"));
    dialog.findChild<QPushButton *>(QStringLiteral("btn_confirm"))->click();
    EXPECT_EQ(dialog.answer().answer, SendConfirmation::Answer::Go);
    EXPECT_TRUE(dialog.answer().rearm);
}

class TaskListTest : public ::testing::Test
{
protected:
    // Inserts a task for display 5 named 屏A with PI_CMD 243, using the same text as both command
    // string and matter.
    void addTask(int cmdId, const QString &cmdStr)
    {
        TaskTable(database.db())
            .InsertTask({cmdId, 5, cmdStr, cmdStr, QStringLiteral("屏A"), QStringLiteral("BX-1"), 243, 0});
    }

    TestDatabase database;
    ScriptedDialogService::Installed dialogs;
};

TEST_F(TaskListTest, GridShowsEveryTaskRowInRowOrder)
{
    TaskListPage page;
    EXPECT_EQ(page.objectName(), QStringLiteral("TabSheet2"));
    EXPECT_EQ(page.grid()->objectName(), QStringLiteral("grd_tasklist"));
    // The grid's column layout is kept in a file named after the grid.
    EXPECT_TRUE(page.grid()->layoutFilePath().endsWith(QStringLiteral("grd_tasklist_sel.txt")));
    page.RefreshTaskGrid();
    EXPECT_EQ(page.grid()->rowCount(), 0);
    addTask(3, QStringLiteral("校时"));
    addTask(4, QStringLiteral("开电"));
    page.RefreshTaskGrid();
    ASSERT_EQ(page.grid()->rowCount(), 2);
    // Row 1 is the second task inserted, so rows appear in insertion order, and a new row starts
    // as 未提交.
    page.grid()->setCurrentRow(1);
    EXPECT_EQ(page.grid()->currentText(QStringLiteral("PI_CMDSTR")), QStringLiteral("开电"));
    EXPECT_EQ(page.grid()->currentText(QStringLiteral("SubmitState")), QStringLiteral("未提交"));
}

TEST_F(TaskListTest, GridShowsWhoQueuedEachRow)
{
    // The two trailing fields record the operator and desk, shown as TL_Operator and TL_Desk.
    TaskTable(database.db())
        .InsertTask({3, 5, QStringLiteral("校时"), QStringLiteral("校时"), QStringLiteral("屏A"),
                     QStringLiteral("BX-1"), 243, 0, QStringLiteral("值班员"), QStringLiteral("一号台")});
    TaskListPage page;
    page.RefreshTaskGrid();
    ASSERT_EQ(page.grid()->rowCount(), 1);
    EXPECT_EQ(page.grid()->model().text(0, QStringLiteral("TL_Operator")), QStringLiteral("值班员"));
    EXPECT_EQ(page.grid()->model().text(0, QStringLiteral("TL_Desk")), QStringLiteral("一号台"));
}

TEST_F(TaskListTest, WhileSuspendedTheGridNeitherReloadsNorPaints)
{
    TaskListPage page;
    page.RefreshTaskGrid();
    // While suspended, the grid has updates disabled and RefreshTaskGrid leaves it at its old row
    // count.
    page.setUpdatesSuspended(true);
    EXPECT_FALSE(page.grid()->updatesEnabled());
    addTask(3, QStringLiteral("校时"));
    page.RefreshTaskGrid();
    EXPECT_EQ(page.grid()->rowCount(), 0);
    page.setUpdatesSuspended(false);
    EXPECT_TRUE(page.grid()->updatesEnabled());
    // Only a refresh after resuming shows the row added meanwhile.
    page.RefreshTaskGrid();
    EXPECT_EQ(page.grid()->rowCount(), 1);
}

} // namespace
