#include "app/ConsoleAssembly.h"
#include "app/TfrmMain.h"
#include "common/Settings.h"
#include "data/SqlStatement.h"
#include "displays/ui/DisplayTree.h"
#include "gui/grid/ListGrid.h"

#include "ScriptedDialogService.h"
#include "TestDatabase.h"

#include <QAction>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// The whole console put together on a small register: the start fills the tree and the program
// list, and the window's commands reach the subsystems.
class ConsoleAssemblyTest : public ::testing::Test
{
protected:
    ConsoleAssemblyTest()
    {
        Settings::instance().setValues(SettingsValues{});
        const QSqlDatabase db = database.db();
        SqlStatement::execute(db, "insert into Tab_GroupInfo (GI_ID,GI_Name,GI_PID) values (1,'东区',0)");
        SqlStatement::execute(db, "insert into Tab_DisplayInfo (DI_ID,GI_ID,DI_Name,DI_IP,DI_Width,DI_Height) "
                                  "values (1,1,'一号屏','BX-GP000001',160,128)");
        SqlStatement::execute(db, "insert into Tab_ProgramInfo (PI_ID,PI_Matter,PI_LineSpace,Custom2,EndDate) "
                                  "values (1,'早间节目',1,'正常','2099-01-01')");
        SqlStatement::execute(db, "insert into Tab_ProgramAttach (PI_ID,DI_ID) values (1,1)");
        window.setQuitFunction([] {});
    }

    TestDatabase database;
    ScriptedDialogService::Installed dialogs;
    TfrmMain window;
    ConsoleAssembly assembly{window};
};

TEST_F(ConsoleAssemblyTest, StartFillsTreeProgramListAndTaskPage)
{
    window.TimerConnTimer();
    EXPECT_EQ(window.findChild<DisplayTree *>("TreeVMain"), &assembly.tree());
    EXPECT_NE(assembly.tree().FindDisplayNodeByNumber("BX-GP000001"), nullptr);
    auto *programs = window.findChild<ListGrid *>("grd_proglist_all");
    ASSERT_NE(programs, nullptr);
    EXPECT_EQ(programs->rowCount(), 1);
    EXPECT_NE(window.findChild<QWidget *>("grd_program_leds"), nullptr);
    EXPECT_NE(window.findChild<QWidget *>("grd_tasklist"), nullptr);
}

TEST_F(ConsoleAssemblyTest, DeletingAProgramThroughTheMenuMovesItToTheRecycleBin)
{
    window.TimerConnTimer();
    window.SetCommandsEnabled(true);
    auto *programs = window.findChild<ListGrid *>("grd_proglist_all");
    ASSERT_NE(programs, nullptr);
    programs->setCurrentRow(0);
    dialogs->answerNext(DialogService::Yes); // remove the program
    dialogs->answerNext(DialogService::No);  // no play-list update now
    window.action("SMenuDelAct")->trigger();
    EXPECT_TRUE(SqlStatement::exists(database.db(), "select * from Tab_ProgramInfo where PI_ID=1 and Custom2='回收站'"))
        << dialogs->askedTexts().join(" | ").toStdString();
}

} // namespace
