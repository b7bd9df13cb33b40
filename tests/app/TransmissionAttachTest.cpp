/*
 * Tests the part that attaches the transmission task list to the main window. It adds a tab page
 * and keeps the named menu actions. It fills the grid from the task table when the window's
 * refresh hook runs, and it clears all tasks only after a confirmation dialog is answered. The
 * fixture gives each test its own database and a scripted dialog service whose answers are queued
 * beforehand.
 */
#include "ScriptedDialogService.h"
#include "TestDatabase.h"

#include "app/TfrmMain.h"
#include "app/TransmissionAttach.h"
#include "displays/ui/DisplayTree.h"
#include "gui/grid/ListGrid.h"
#include "transmission/tasks/TaskTable.h"
#include "transmission/ui/TaskListPage.h"

#include <QAction>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

class TransmissionAttachTest : public ::testing::Test
{
protected:
    void addTask(int cmdId, const QString &cmdStr)
    {
        // Writes the task straight into the table; the grid shows it only after refreshTaskList
        // runs.
        TaskTable(database.db())
            .InsertTask({cmdId, 5, cmdStr, cmdStr, QStringLiteral("屏A"), QStringLiteral("BX-1"), 243, 0});
    }

    TestDatabase database;
    ScriptedDialogService::Installed dialogs;
};

TEST_F(TransmissionAttachTest, AttachShowsTheTaskPageAndClearsAllAfterConfirmation)
{
    TfrmMain window;
    DisplayTree tree;
    TransmissionAttach attach(window, tree);
    auto *pages = window.findChild<QTabWidget *>(QStringLiteral("pgc_main"));
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->tabText(pages->indexOf(attach.taskListPage())), QStringLiteral("当前任务"));
    for (const char *hidden : {"mu_delallprogram", "mu_updateplaylist", "mu_refreshonlin"})
        EXPECT_NE(window.findChild<QAction *>(QString::fromLatin1(hidden)), nullptr) << hidden;

    addTask(1, QStringLiteral("校时"));
    window.hooks().refreshTaskList();
    EXPECT_EQ(attach.taskListPage()->grid()->rowCount(), 1);
    // With commands disabled, the clear-all action must follow and be disabled too.
    window.SetCommandsEnabled(false);
    EXPECT_FALSE(attach.taskListPage()->clearAllAction()->isEnabled()) << "no clearing while logged out";
    window.SetCommandsEnabled(true);
    // The first clear is answered No and leaves the row. The second has no queued answer and still
    // clears, emptying both the grid and the table. The same question is asked both times.
    dialogs->answerNext(DialogService::No);
    attach.producer().clearAllTasks();
    EXPECT_EQ(attach.taskListPage()->grid()->rowCount(), 1);
    attach.producer().clearAllTasks();
    EXPECT_EQ(dialogs->askedTexts(), (QStringList{"请确认清空当前发送任务？", "请确认清空当前发送任务？"}));
    EXPECT_EQ(attach.taskListPage()->grid()->rowCount(), 0);
    EXPECT_EQ(TaskTable(database.db()).RowCount(), 0);
}

} // namespace
