#include "app/ConsoleAssembly.h"
#include "app/TfrmMain.h"
#include "common/ProcessState.h"
#include "common/Settings.h"
#include "data/SqlStatement.h"
#include "displays/ui/DisplayTree.h"
#include "gui/grid/ListGrid.h"
#include "programs/views/ProgramDisplaysGrid.h"
#include "programs/views/ProgramViews.h"

#include "ModalDialogDriver.h"
#include "ScriptedDialogService.h"
#include "StalledListener.h"
#include "TestDatabase.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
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
        SqlStatement::execute(db, "insert into Tab_DisplayInfo (DI_ID,GI_ID,DI_Name,DI_IP,DI_Width,DI_Height) "
                                  "values (2,1,'二号屏','BX-GP000002',160,128)");
        SqlStatement::execute(db, "insert into Tab_ProgramInfo (PI_ID,PI_Matter,PI_LineSpace,Custom2,EndDate) "
                                  "values (1,'早间节目',1,'正常','2099-01-01')");
        SqlStatement::execute(db, "insert into Tab_ProgramAttach (PI_ID,DI_ID) values (1,1)");
        SqlStatement::execute(db, "insert into Tab_ProgramInfo (PI_ID,PI_Matter,PI_LineSpace,Custom2,EndDate) "
                                  "values (2,'晚间节目',2,'正常','2099-01-01')");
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
    EXPECT_EQ(programs->rowCount(), 2);
    EXPECT_NE(window.findChild<QWidget *>("grd_program_leds"), nullptr);
    EXPECT_NE(window.findChild<QWidget *>("grd_tasklist"), nullptr);
}

TEST_F(ConsoleAssemblyTest, TheAllProgramsMenuStaysEnabledWhileLoggedOut)
{
    window.SetCommandsEnabled(false);
    QMenu *menu = assembly.programViews().programListMenu();
    QStringList items;
    for (QAction *action : menu->actions()) {
        items << action->objectName();
        EXPECT_TRUE(action->isEnabled()) << qPrintable(action->objectName());
    }
    EXPECT_EQ(items, (QStringList{"mu_resend_byall", "popmu_all_moveup", "popmu_all_movedown", "popmu_all_xls"}));
    EXPECT_EQ(window.findChildren<QAction *>("popmu_all_xls").size(), 1) << "one export item, the one the grid shows";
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

TEST_F(ConsoleAssemblyTest, CheckingTheLinkedGridsDisplaysWaitsForARunningRefresh)
{
    window.TimerConnTimer();
    window.SetCommandsEnabled(true);
    DisplayTree &tree = assembly.tree();
    const auto checked = [&tree] {
        return QList<bool>{DisplayTree::isChecked(tree.FindDisplayNodeByNumber("BX-GP000001")),
                           DisplayTree::isChecked(tree.FindDisplayNodeByNumber("BX-GP000002"))};
    };
    assembly.programViews().programDisplays().load(1);
    tree.checkAll(false);

    window.setBusy(true);
    window.action("popmu_selectgridled")->trigger();
    EXPECT_EQ(dialogs->askedTexts(), QStringList{"正在刷新列表，请稍候操作。"});
    EXPECT_EQ(checked(), (QList<bool>{false, false}));

    window.setBusy(false);
    tree.checkAll(true);
    window.action("popmu_selectgridled")->trigger();
    EXPECT_EQ(checked(), (QList<bool>{true, false})) << "only the grid's display stays checked";
    EXPECT_FALSE(window.isBusy());
    EXPECT_TRUE(assembly.programViews().programDisplays().grid()->view()->updatesEnabled());
}

TEST_F(ConsoleAssemblyTest, AProgramWithoutPageImageSaysSoInABox)
{
    window.TimerConnTimer();
    window.findChild<QTabWidget *>("pgc_program")->setCurrentIndex(1);
    auto *programs = window.findChild<ListGrid *>("grd_proglist_all");
    ASSERT_NE(programs, nullptr);
    programs->setCurrentRow(0);
    emit programs->cellClicked(0, 0);
    ASSERT_EQ(dialogs->askedTexts().size(), 1);
    EXPECT_TRUE(dialogs->askedTexts().front().startsWith(QStringLiteral("获取节目文件失败:")));
    EXPECT_EQ(dialogs->asked().front().caption, QStringLiteral("信息!"));
}

TEST_F(ConsoleAssemblyTest, SendingAProgramWhoseDisplaysAreOfflineQueuesNothing)
{
    window.TimerConnTimer();
    window.SetCommandsEnabled(true);
    auto *programs = window.findChild<ListGrid *>("grd_proglist_all");
    ASSERT_NE(programs, nullptr);
    programs->setCurrentRow(0); // 早间节目, linked with the offline 一号屏
    assembly.tree().setCurrentItem(assembly.tree().FindDisplayNodeByNumber("BX-GP000002"));
    QString listed;
    ModalDialogDriver driver;
    driver.thenDo([&listed](QDialog &confirm) {
        listed = confirm.findChild<QPlainTextEdit *>("memo_confirm")->toPlainText();
        confirm.accept();
    });
    window.action("mu_resend_byall")->trigger();
    EXPECT_EQ(driver.seen(), QStringList{"frm_confirm"});
    EXPECT_EQ(listed, "二号屏") << "only the highlighted display is listed";
    EXPECT_FALSE(SqlStatement::exists(database.db(), "select * from TabTasklist"))
        << "highlighting alone does not make a display a target";
    EXPECT_FALSE(DisplayTree::isChecked(assembly.tree().FindDisplayNodeByNumber("BX-GP000001")));
}

TEST_F(ConsoleAssemblyTest, EveryAddAndEditOpensAnEditorOfItsOwn)
{
    window.TimerConnTimer();
    window.SetCommandsEnabled(true);
    auto *programs = window.findChild<ListGrid *>("grd_proglist_all");
    ASSERT_NE(programs, nullptr);
    assembly.tree().setCurrentItem(assembly.tree().FindDisplayNodeByNumber("BX-GP000001"));
    QStringList names;
    ModalDialogDriver driver;
    const auto readName = [&names](QDialog &editor) {
        names << editor.findChild<QLineEdit *>("edt_name")->text();
        editor.reject();
    };
    for (int step = 0; step < 3; ++step)
        driver.thenDo(readName);
    programs->setCurrentRow(1);
    window.action("SMenuEditAct")->trigger();
    programs->setCurrentRow(0);
    window.action("SMenuEditAct")->trigger();
    window.action("SMenuAddAct")->trigger();
    EXPECT_EQ(driver.seen(), (QStringList{"TfrmEditInfo", "TfrmEditInfo", "TfrmEditInfo"}));
    EXPECT_EQ(names, (QStringList{"晚间节目", "早间节目", ""}));
}

// The gateway's accept queue is full and TcpConnTimeoutMS is 0 (formerly a connect of about two
// minutes): the operator powers a display on and exits while its send thread waits in the connect.
TEST_F(ConsoleAssemblyTest, ExitWhileTheGatewayAcceptsNoConnectionEndsWithinItsBound)
{
    // The exit sets the shutdown flag for the rest of the process.
    struct ShutdownReset
    {
        ~ShutdownReset() { ProcessState::instance().shutdown = false; }
    } reset;
    StalledListener gateway;
    ASSERT_TRUE(gateway.stalled()) << "a connect to the full accept queue completed";
    SettingsValues settings;
    settings.serverPort = gateway.port();
    settings.tcpConnTimeoutMs = 0;
    settings.sendWaitMs = 1000;
    Settings::instance().setValues(settings);
    window.TimerConnTimer();
    window.SetCommandsEnabled(true);
    assembly.tree().setCurrentItem(assembly.tree().FindDisplayNodeByNumber("BX-GP000001"));
    ModalDialogDriver driver;
    driver.thenDo([](QDialog &confirm) { confirm.accept(); });
    window.action("SMenuDisplayOpen")->trigger();
    ASSERT_EQ(driver.seen(), QStringList{"frm_confirm"});
    const auto *log = window.findChild<QPlainTextEdit *>("redt_log");
    ASSERT_NE(log, nullptr);
    QElapsedTimer waiting;
    waiting.start();
    while (!log->toPlainText().contains(QStringLiteral("开始强制开电(一号屏)")) && waiting.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(log->toPlainText().contains(QStringLiteral("开始强制开电(一号屏)"))) << qPrintable(log->toPlainText());

    dialogs->answerNext(DialogService::Yes);
    QElapsedTimer exiting;
    exiting.start();
    EXPECT_TRUE(window.close());
    EXPECT_LT(exiting.elapsed(), 2000 + settings.sendWaitMs);
    EXPECT_TRUE(SqlStatement::exists(database.db(), "select * from TabTasklist where DI_ID=1 and SubmitState='未提交'"));
    EXPECT_FALSE(SqlStatement::exists(database.db(), "select * from TabTasklist where SubmitState<>'未提交'"));
}

} // namespace
