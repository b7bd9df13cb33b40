/*
 * Drives TfrmMain against a SQLite test database with scripted dialogs. The fixture resets
 * Settings, adds an admin operator, and builds windows whose quit function only counts quits. Most
 * tests call TimerConnTimer directly to run the deferred start. The start opens the database,
 * drops old send-log rows, runs the tree, task-list and program-grid hooks in turn, and leaves
 * commands disabled until a login. Other tests cover the log view, the command list switched by
 * SetCommandsEnabled, debug item visibility, the exit question and shutdown, the refresh timers,
 * login and logout, and the about box. Modal dialogs are answered through ModalDialogDriver,
 * message boxes through the scripted dialog service.
 */
#include "app/TfrmMain.h"

#include "ModalDialogDriver.h"
#include "ScriptedDialogService.h"
#include "TestDatabase.h"

#include "common/AppError.h"
#include "common/Clock.h"
#include "common/ProcessState.h"
#include "common/ProgramFolder.h"
#include "common/SendThreadControl.h"
#include "common/Settings.h"
#include "common/Version.h"
#include "data/Database.h"
#include "data/SchemaUpgrade.h"
#include "data/SchemaVersion.h"
#include "data/SqlStatement.h"
#include "users/OperatorAccounts.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <functional>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Every command the login enables, and a sample of what stays enabled always.
const char *const kCommands[] = {
    "TBAddDisplay",
    "TBEditDisplay",
    "TBDelDisplay",
    "TBAddProgram",
    "TBEditProgram",
    "TBDelProgram",
    "tbtn_poweron",
    "tlbtn_poweroff",
    "tlbtn_sendprog",
    "SMenuChangePWD",
    "SMenuLink",
    "SMenuLog",
    "mu_tcptimeout",
    "SMenuAddDisplay",
    "SMenuEditDisplay",
    "SMenuDelDisplay",
    "SMenuGroup",
    "SMenuAddAct",
    "SMenuEditAct",
    "SMenuDelAct",
    "mu_program_delall",
    "SMenuSendSingle",
    "SMenuDisplayOpen",
    "TMenuControl",
    "TMenuEdit",
    "TMenuOpt",
    "mu_report",
    "pop_program_dele_all",
    "pop_program_delete_group",
    "pop_program_dele",
    "mu_refreshonline",
    "popmu_selallonlineled",
    "mu_selallled",
    "mu_selallledcancel",
    "popmu_selectgridled",
    "mu_resend_byall",
    "mu_importdisplays",
};
// Actions that must stay enabled whatever SetCommandsEnabled is given.
const char *const kAlwaysEnabled[] = {
    "SMenuLogin",  "SMenuExit",    "btn_login",         "TBExit",
    "mu_help",     "SMenuAbout",   "tray_popmenu_show", "tray_popmenu_exit",
    "mu_poweroff", "mu_checktime", "mu_program_crash",  "mu_refreshonline_view",
    "mu_sendlog",
};
// These names are looked up as QToolButton children; the other lists are looked up as actions.
const char *const kToolButtons[] = {
    "btn_login",    "TBAddDisplay", "TBEditDisplay",  "TBDelDisplay",   "TBAddProgram", "TBEditProgram",
    "TBDelProgram", "tbtn_poweron", "tlbtn_poweroff", "tlbtn_sendprog", "TBExit",
};
// Visible only when the DEBUG setting is 1, as DebugCommandsTest checks.
const char *const kDebugCommands[] = {"mu_loadparam", "mu_upatetimemoda", "mu_sendlight", "mu_setreset", "mu_firmware"};

// Records each stopAllAndWait call: how many there were, whether ProcessState's shutdown flag was
// already set, and what logText returned at that moment.
struct CountingThreads final : SendThreadControl
{
    int stops = 0;
    bool shutdownSeen = false;
    // What the log view showed while the threads were being waited for.
    std::function<QString()> logText = [] { return QString(); };
    QString logWhileStopping;
    void stopAllAndWait() override
    {
        ++stops;
        // Read inside the call, so it shows whether shutdown was set before the threads were asked
        // to stop.
        shutdownSeen = ProcessState::instance().shutdown;
        logWhileStopping = logText();
    }
};

class MainWindowTest : public ::testing::Test
{
protected:
    // Each test starts from default settings and one operator, admin with password secret, stored
    // under the default password key.
    MainWindowTest()
    {
        Settings::instance().setValues(SettingsValues{});
        OperatorAccounts(database.db(), SettingsValues{}.passwordKeyText).addOperator("admin", "secret", 1);
    }
    // Puts the clock back to a null fixed time, so the fixed time doesn't carry over to later
    // tests.
    ~MainWindowTest() override { Clock::setFixedNow(QDateTime()); }

    std::unique_ptr<TfrmMain> makeWindow()
    {
        auto w = std::make_unique<TfrmMain>();
        // Quits are counted instead of ending the process.
        w->setQuitFunction([this] { ++quits; });
        return w;
    }
    TfrmMain &readyWindow()
    {
        window = makeWindow();
        // Runs the deferred start, then clears the dialogs it asked, so each test sees only its
        // own.
        window->TimerConnTimer();
        dialogs->clear();
        return *window;
    }
    // The log text is split on newlines; an empty view gives one empty line.
    QStringList logLines() const { return window->findChild<QPlainTextEdit *>("redt_log")->toPlainText().split('\n'); }
    // The status panels are labels named StatusPanel0 to StatusPanel5.
    QString panel(int i) const { return window->findChild<QLabel *>(QStringLiteral("StatusPanel%1").arg(i))->text(); }
    bool enabled(const char *name) const { return window->action(name)->isEnabled(); }

    TestDatabase database;
    ScriptedDialogService::Installed dialogs;
    std::unique_ptr<TfrmMain> window;
    int quits = 0;
};

TEST_F(MainWindowTest, ControlsAreFoundByTheirNames)
{
    TfrmMain &w = readyWindow();
    for (const char *name : kCommands)
        EXPECT_NE(w.action(name), nullptr) << name;
    for (const char *name : kAlwaysEnabled)
        EXPECT_NE(w.action(name), nullptr) << name;
    for (const char *name : kToolButtons)
        EXPECT_NE(w.findChild<QToolButton *>(name), nullptr) << name;
    for (const char *name : {"TimerConn", "timer_refreshonline", "timer_refreshgrid"})
        EXPECT_NE(w.findChild<QTimer *>(name), nullptr) << name;
    for (const char *name : {"img_main_preview", "StatusPanel0", "StatusPanel5"})
        EXPECT_NE(w.findChild<QLabel *>(name), nullptr) << name;
    EXPECT_NE(w.pageLayout("tst_allprogram"), nullptr);
    EXPECT_NE(w.pageLayout("TabSheet1"), nullptr);
    // The tree pane has no widgets yet in a bare window.
    EXPECT_EQ(w.treePaneLayout()->count(), 0);
    EXPECT_EQ(w.findChild<QTabWidget *>("pgc_program")->currentWidget()->objectName(), "TabSheet1");
}

// The message panel keeps its width; the others are at least as wide and grow with their text.
TEST_F(MainWindowTest, StatusPanelsHaveTheirWidths)
{
    TfrmMain &w = readyWindow();
    const int widths[] = {100, 150, 250, 250, 350, 50};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(w.statusPanel(i)->minimumSizeHint().width(), widths[i]) << i;
        // Only panel 4 has a maximum equal to its width, so it alone keeps a fixed width.
        EXPECT_EQ(w.statusPanel(i)->maximumWidth() == widths[i], i == 4) << i;
    }
    const QString summary = QStringLiteral("一致:3  待发送:0  缺失:2  离线:3  关机时段:0");
    w.statusPanel(5)->setText(summary);
    // Panel 5 grows with its text: after a long summary, its size hint is at least the text's
    // pixel width.
    EXPECT_GE(w.statusPanel(5)->minimumSizeHint().width(), w.statusPanel(5)->fontMetrics().horizontalAdvance(summary));
}

TEST_F(MainWindowTest, DeferredInitialisationOpensPurgesAndRunsTheHooksInOrder)
{
    Clock::setFixedNow(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    // One row is exactly five days before the fixed time and the next is one second older. The
    // first must stay and the second must go, so rows five days old or newer are kept.
    SqlStatement::execute(database.db(), "insert into Tab_SendLog (DI_ID,SendDate) values (1,'2026-03-05 00:00:00')");
    SqlStatement::execute(database.db(), "insert into Tab_SendLog (DI_ID,SendDate) values (2,'2026-03-04 23:59:59')");
    window = makeWindow();
    QStringList calls;
    window->hooks().buildDisplayTree = [&] { calls << "tree"; };
    window->hooks().refreshTaskList = [&] { calls << "tasks"; };
    window->hooks().fillAllProgramsGrid = [&] { calls << "programs"; };
    window->TimerConnTimer();

    EXPECT_EQ(calls, QStringList({"tree", "tasks", "programs"}));
    EXPECT_EQ(panel(0), "就绪...");
    EXPECT_EQ(window->windowTitle(),
              QString("ZIDazavazari(桌面版) v%1  https://marqueelink.example.org").arg(MARQUEELINK_VERSION_TEXT));
    QStringList texts;
    // Each log line is its text, two spaces, then a timestamp; section keeps only the text.
    for (const QString &line : logLines())
        texts << line.section("  ", 0, 0);
    EXPECT_EQ(
        texts,
        QStringList({"发送日志:", "正在初始化信息......", "正在刷新任务......", "正在查询节目......", "初始化完成."}));
    // The timestamp on the start line is the fixed time.
    EXPECT_TRUE(logLines().at(1).endsWith("  2026-03-10 09:00:00"));
    // The start timer has stopped and the online refresh timer runs.
    EXPECT_FALSE(window->findChild<QTimer *>("TimerConn")->isActive());
    EXPECT_TRUE(window->findChild<QTimer *>("timer_refreshonline")->isActive());
    EXPECT_FALSE(window->commandsEnabled()); // they wait for a login
    EXPECT_TRUE(SqlStatement::exists(database.db(), "select * from Tab_SendLog where DI_ID=1"));
    EXPECT_FALSE(SqlStatement::exists(database.db(), "select * from Tab_SendLog where DI_ID=2"));
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(dialogs->asked().isEmpty());
}

TEST_F(MainWindowTest, FailingStartStepEndsTheSequenceButInitialisationCompletes)
{
    window = makeWindow();
    bool gridFilled = false;
    // The first step throws, so the later steps never run and the grid stays unfilled.
    window->hooks().buildDisplayTree = [] { throw AppError("树加载失败"); };
    window->hooks().fillAllProgramsGrid = [&] { gridFilled = true; };
    window->TimerConnTimer();

    EXPECT_FALSE(gridFilled);
    ASSERT_EQ(dialogs->asked().size(), 1);
    EXPECT_EQ(dialogs->asked()[0].text, "树加载失败");
    EXPECT_EQ(dialogs->asked()[0].caption, "错误!");
    // The log still ends with the line that reports initialisation done.
    EXPECT_TRUE(logLines().last().startsWith("初始化完成."));
    EXPECT_EQ(quits, 0);
}

// A named way to break the database before the start; the name labels the test instance.
struct BrokenDatabase
{
    const char *name;
    std::function<void(TestDatabase &)> breakIt;
};

class BrokenDatabaseTest : public MainWindowTest, public ::testing::WithParamInterface<BrokenDatabase>
{
};

// The message, then the connection dialog, then the end, and nothing of the normal start.
TEST_P(BrokenDatabaseTest, ShowsMessageThenConnectionDialogThenEnds)
{
    GetParam().breakIt(database);
    window = makeWindow();
    bool treeBuilt = false;
    window->hooks().buildDisplayTree = [&] { treeBuilt = true; };
    ModalDialogDriver driver;
    // The start runs on the broken database while the driver watches for modal dialogs.
    window->TimerConnTimer();

    ASSERT_EQ(dialogs->asked().size(), 1);
    EXPECT_EQ(dialogs->asked()[0].caption, "信息");
    EXPECT_EQ(dialogs->asked()[0].text, "显示屏数据库连接配置错误，请确认！");
    // After the message comes the connection dialog frmConnect, then exactly one quit.
    EXPECT_EQ(driver.seen(), QStringList({"frmConnect"}));
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(treeBuilt);
    EXPECT_EQ(panel(0), "");
    EXPECT_TRUE(logLines().last().startsWith("初始化完成."));
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenDatabaseTest,
                         ::testing::Values(BrokenDatabase{"MissingFile",
                                                          [](TestDatabase &) {
                                                              // The thread's connection is closed before its file
                                                              // is removed.
                                                              Database::closeThreadConnection();
                                                              ASSERT_TRUE(QFile::remove(
                                                                  ProgramFolder::filePath("marqueelink.db")));
                                                          }},
                                           BrokenDatabase{"MissingTable",
                                                          [](TestDatabase &db) {
                                                              // Dropping this one table is enough to fail the
                                                              // start.
                                                              SqlStatement::execute(db.db(), "DROP TABLE Tab_UserLog");
                                                          }}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, ADatabaseOfANewerVersionEndsTheStartWithItsReasonAndNoConnectionDialog)
{
    // Records a schema version one past what this build knows.
    SchemaVersion::record(database.db(), SchemaVersion::kCurrent + 1);
    window = makeWindow();
    bool treeBuilt = false;
    window->hooks().buildDisplayTree = [&] { treeBuilt = true; };
    ModalDialogDriver driver;
    window->TimerConnTimer();

    const QString reason = SchemaUpgrade::newerVersionMessage(SchemaVersion::kCurrent + 1);
    ASSERT_EQ(dialogs->asked().size(), 1);
    EXPECT_EQ(dialogs->asked()[0].caption, "错误!");
    EXPECT_EQ(dialogs->asked()[0].text, reason);
    // Unlike a broken database, no connection dialog opens, and the reason goes both to the
    // message and to the log.
    EXPECT_TRUE(driver.seen().isEmpty());
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(treeBuilt);
    EXPECT_TRUE(logLines().join('\n').contains(reason));
}

TEST_F(MainWindowTest, ADatabaseOfTheEarlierVersionIsUpgradedAtStartWithALogLine)
{
    // The version row is what the earlier version never wrote.
    SqlStatement::execute(database.db(), "delete from tabparameter where fieldname='SchemaVersion'");
    // Starting on a database without a version row upgrades it from version 1 and leaves
    // marqueelink.db.v1.bak in the database folder.
    readyWindow();
    const QStringList backups = QDir(database.folder().path()).entryList({"marqueelink.db.v1.bak"}, QDir::Files);
    ASSERT_EQ(backups.size(), 1);
    // Exactly one log line names both versions and the backup's full path.
    EXPECT_EQ(logLines()
                  .filter(QStringLiteral("数据库结构已从版本 1 升级到版本 %1，升级前的数据库已备份为 ")
                              .arg(SchemaVersion::kCurrent)
                          + database.folder().filePath(backups[0]))
                  .size(),
              1);
    EXPECT_EQ(SchemaVersion::read(database.db()), SchemaVersion::kCurrent);
    EXPECT_EQ(quits, 0);
}

TEST_F(MainWindowTest, LogViewIsEmptiedAtTheFiveHundredAndSecondLine)
{
    window = makeWindow();
    auto *log = window->findChild<QPlainTextEdit *>("redt_log");
    // A fresh view holds one empty block.
    ASSERT_EQ(log->blockCount(), 1);
    for (int i = 1; i <= 500; ++i)
        window->AddLogLine(QStringLiteral("line %1").arg(i));
    // 500 lines make 501 blocks, the first empty block included. Panel 4 shows the newest text
    // without its timestamp.
    EXPECT_EQ(log->blockCount(), 501);
    EXPECT_EQ(panel(4), "line 500");
    window->AddLogLine("line 501");
    EXPECT_EQ(log->blockCount(), 1);
    EXPECT_TRUE(log->toPlainText().startsWith("line 501  "));
}

TEST_F(MainWindowTest, LogViewFollowsTheNewestLine)
{
    TfrmMain &w = readyWindow();
    w.show();
    auto *log = w.findChild<QPlainTextEdit *>("redt_log");
    for (int i = 1; i <= 200; ++i)
        w.AddLogLine(QStringLiteral("line %1").arg(i));
    QScrollBar *bar = log->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(0); // the operator scrolled up
    w.AddLogLine("line 201");
    // Adding a line scrolls back to the bottom, even after the operator scrolled away.
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(MainWindowTest, QueuedLinesFromAnotherThreadArriveInOrder)
{
    TfrmMain &w = readyWindow();
    // QueueLogLine is called from a plain thread; the lines appear only as the event loop runs.
    std::thread sender([&w] {
        for (int i = 0; i < 50; ++i)
            w.QueueLogLine(QStringLiteral("queued %1").arg(i));
    });
    sender.join();
    QDeadlineTimer deadline(10000);
    // Pumps until the last line is the 50th, or 10 s pass.
    while (!logLines().last().startsWith("queued 49") && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const QStringList lines = logLines().filter("queued ");
    ASSERT_EQ(lines.size(), 50);
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(lines[i].startsWith(QStringLiteral("queued %1  ").arg(i))) << lines[i].toStdString();
}

TEST_F(MainWindowTest, SetCommandsEnabledSwitchesExactlyTheCommandList)
{
    TfrmMain &w = readyWindow();
    QAction taskItem("任务");
    // An action added with addCommand joins the switched list and starts disabled, as commands are
    // before a login.
    w.addCommand(&taskItem);
    EXPECT_FALSE(taskItem.isEnabled());
    // true, false, true checks both directions and that switching back on works.
    for (bool on : {true, false, true}) {
        w.SetCommandsEnabled(on);
        for (const char *name : kCommands)
            EXPECT_EQ(enabled(name), on) << name;
        for (const char *name : kAlwaysEnabled)
            EXPECT_TRUE(enabled(name)) << name;
        EXPECT_EQ(taskItem.isEnabled(), on);
        EXPECT_EQ(w.findChild<QToolButton *>("TBAddDisplay")->isEnabled(), on);
    }
}

TEST_F(MainWindowTest, DisabledMenuItemCannotBeTriggered)
{
    TfrmMain &w = readyWindow();
    ModalDialogDriver driver;
    // After the start, commands are still disabled, so neither the action nor the tool button
    // opens a dialog.
    w.action("mu_tcptimeout")->trigger();
    w.findChild<QToolButton *>("TBAddDisplay")->click();
    EXPECT_TRUE(driver.seen().isEmpty());
}

struct DebugCase
{
    const char *value;
    bool shown;
};

class DebugCommandsTest : public MainWindowTest, public ::testing::WithParamInterface<DebugCase>
{
};

TEST_P(DebugCommandsTest, DebugOneShowsTheFiveItems)
{
    // DEBUG is written to the settings file and reread before the window is built. Only the value
    // 1 shows the items, as the cases with 0 and 2 confirm.
    ASSERT_EQ(Settings::writeSettingValue(Settings::kSection, "DEBUG", GetParam().value), 0);
    Settings::instance().readSettings();
    TfrmMain &w = readyWindow();
    for (const char *name : kDebugCommands)
        EXPECT_EQ(w.action(name)->isVisible(), GetParam().shown) << name;
    // mu_checktime is visible either way.
    EXPECT_TRUE(w.action("mu_checktime")->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Values, DebugCommandsTest,
                         ::testing::Values(DebugCase{"1", true}, DebugCase{"0", false}, DebugCase{"2", false}));

TEST_F(MainWindowTest, ExitAnsweredNoLeavesEverythingRunning)
{
    TfrmMain &w = readyWindow();
    w.show();
    CountingThreads threads;
    w.registerSendThreads(&threads);
    // A Tmp folder that must survive the No answers.
    QDir(ProgramFolder::path()).mkpath("Tmp");
    // Each of the three exit entries asks the same question, and answering No keeps the window
    // visible.
    for (const char *exitItem : {"SMenuExit", "TBExit", "tray_popmenu_exit"}) {
        dialogs->answerNext(DialogService::No);
        w.action(exitItem)->trigger();
        EXPECT_TRUE(w.isVisible()) << exitItem;
    }
    EXPECT_EQ(dialogs->askedTexts(), QStringList(3, "您确认要退出显示屏管理系统吗？"));
    EXPECT_EQ(dialogs->asked()[0].caption, "提示");
    EXPECT_EQ(dialogs->asked()[0].icon, DialogService::Icon::Question);
    EXPECT_FALSE(ProcessState::instance().shutdown);
    EXPECT_EQ(threads.stops, 0);
    EXPECT_TRUE(QFileInfo::exists(ProgramFolder::filePath("Tmp")));
    EXPECT_TRUE(w.findChild<QTimer *>("timer_refreshonline")->isActive());
    EXPECT_EQ(quits, 0);
}

TEST_F(MainWindowTest, ExitAnsweredYesStopsThreadsAndRemovesScratchFolders)
{
    TfrmMain &w = readyWindow();
    w.show();
    CountingThreads threads;
    // Reads the log view at the moment the threads are stopped.
    threads.logText = [&w] { return w.findChild<QPlainTextEdit *>("redt_log")->toPlainText(); };
    w.registerSendThreads(&threads);
    // Tmp, with a subfolder, and TmpPlay are removed on exit; Temp is left.
    for (const char *folder : {"Tmp/sub", "TmpPlay", "Temp"})
        QDir(ProgramFolder::path()).mkpath(folder);
    dialogs->answerNext(DialogService::Yes);
    // close() returns true once Yes is answered.
    EXPECT_TRUE(w.close());

    EXPECT_TRUE(ProcessState::instance().shutdown);
    EXPECT_EQ(threads.stops, 1);
    EXPECT_TRUE(threads.shutdownSeen);
    EXPECT_TRUE(threads.logWhileStopping.contains(QStringLiteral("正在退出，请稍候......")))
        << "the operator sees why the window waits";
    EXPECT_FALSE(QFileInfo::exists(ProgramFolder::filePath("Tmp")));
    EXPECT_FALSE(QFileInfo::exists(ProgramFolder::filePath("TmpPlay")));
    EXPECT_TRUE(QFileInfo::exists(ProgramFolder::filePath("Temp")));
    EXPECT_EQ(quits, 1);
}

TEST_F(MainWindowTest, OnlineRefreshRunsOnceAndWaitsWhileBusy)
{
    TfrmMain &w = readyWindow();
    int refreshes = 0;
    w.hooks().refreshOnline = [&] { ++refreshes; };
    auto *timer = w.findChild<QTimer *>("timer_refreshonline");
    w.setBusy(true);
    // Emits timeout directly, without waiting for the interval.
    QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
    // While busy, the tick does nothing and the timer keeps running.
    EXPECT_EQ(refreshes, 0);
    EXPECT_TRUE(timer->isActive());
    w.setBusy(false);
    QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
    // The first tick when not busy refreshes once and stops the timer.
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(timer->isActive());
}

TEST_F(MainWindowTest, TaskListRefreshRequestedFromAThreadRunsOnceAndSwallowsErrors)
{
    TfrmMain &w = readyWindow();
    int refreshes = 0;
    w.hooks().refreshTaskList = [&] {
        ++refreshes;
        throw AppError("刷新失败");
    };
    // The request comes from another thread; the refresh runs later, on the event loop.
    std::thread sender([&w] { w.requestTaskListRefresh(); });
    sender.join();
    QDeadlineTimer deadline(5000);
    while (refreshes == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(refreshes, 1);
    // No refresh timer is left running, and the error thrown by the hook reaches no dialog.
    EXPECT_FALSE(w.findChild<QTimer *>("timer_refreshgrid")->isActive());
    EXPECT_TRUE(dialogs->asked().isEmpty());
}

// Fills the login dialog's name and password fields, then clicks its login button.
void logIn(QDialog &dialog, const QString &name, const QString &password)
{
    dialog.findChild<QLineEdit *>("EdtName")->setText(name);
    dialog.findChild<QLineEdit *>("EdtPassWD")->setText(password);
    dialog.findChild<QPushButton *>("BtLogin")->click();
}

TEST_F(MainWindowTest, LoginEnablesCommandsAndLogoutDisablesThem)
{
    TfrmMain &w = readyWindow();
    ModalDialogDriver driver;
    // The name has spaces around it; the login still succeeds and panel 1 shows the name without
    // them.
    driver.thenDo([](QDialog &d) { logIn(d, " admin ", "secret"); });
    w.action("SMenuLogin")->trigger();

    EXPECT_EQ(driver.seen(), QStringList({"frmLogin"}));
    EXPECT_TRUE(w.isLoggedIn());
    EXPECT_TRUE(enabled("TMenuControl"));
    EXPECT_EQ(panel(1), "管理员:admin");
    EXPECT_EQ(w.action("SMenuLogin")->text(), "注销登陆(&L)");
    EXPECT_EQ(w.action("btn_login")->text(), "注销");

    // The same button now logs out, without asking anything.
    w.findChild<QToolButton *>("btn_login")->click();
    EXPECT_FALSE(w.isLoggedIn());
    EXPECT_FALSE(enabled("TMenuControl"));
    EXPECT_EQ(panel(1), "");
    EXPECT_EQ(w.action("SMenuLogin")->text(), "管理员登陆(&L)");
    EXPECT_EQ(w.action("btn_login")->text(), "登录");
    EXPECT_EQ(driver.seen().size(), 1); // logging out asks nothing
}

TEST_F(MainWindowTest, CancelledOrFailedLoginLeavesCommandsDisabled)
{
    TfrmMain &w = readyWindow();
    // Commands are switched on first, so the checks show that a cancelled or failed login turns
    // them off.
    w.SetCommandsEnabled(true);
    ModalDialogDriver driver;
    // The first attempt cancels and the second uses a wrong password. Only the wrong password
    // produces a message.
    driver.thenDo([](QDialog &d) { d.findChild<QPushButton *>("BtCancel")->click(); });
    driver.thenDo([](QDialog &d) { logIn(d, "admin", "wrong"); });
    for (int attempt = 0; attempt < 2; ++attempt) {
        w.action("SMenuLogin")->trigger();
        EXPECT_FALSE(w.isLoggedIn()) << attempt;
        EXPECT_FALSE(w.commandsEnabled()) << attempt;
        EXPECT_FALSE(enabled("SMenuAddAct")) << attempt;
        EXPECT_EQ(panel(1), "") << attempt;
        EXPECT_EQ(w.action("SMenuLogin")->text(), "管理员登陆(&L)") << attempt;
        EXPECT_EQ(w.action("btn_login")->text(), "登录") << attempt;
    }
    EXPECT_EQ(driver.seen(), QStringList({"frmLogin", "frmLogin"}));
    EXPECT_EQ(dialogs->askedTexts(), QStringList({"登陆失败，不存在该用户或密码错误！"}));
}

TEST_F(MainWindowTest, LoginDialogIsPresetWithTheLastOperator)
{
    SettingsValues values;
    // The last operator from settings must appear in the login dialog's name field.
    values.lastOperator = "operator7";
    Settings::instance().setValues(values);
    TfrmMain &w = readyWindow();
    QString preset;
    ModalDialogDriver driver;
    driver.thenDo([&preset](QDialog &d) {
        preset = d.findChild<QLineEdit *>("EdtName")->text();
        d.reject();
    });
    w.action("SMenuLogin")->trigger();
    EXPECT_EQ(preset, "operator7");
}

TEST_F(MainWindowTest, AboutBoxShowsTheVersion)
{
    TfrmMain &w = readyWindow();
    QString version;
    ModalDialogDriver driver;
    driver.thenDo([&version](QDialog &d) {
        version = d.findChild<QLabel *>("lbl_version")->text();
        d.reject();
    });
    w.action("SMenuAbout")->trigger();
    EXPECT_EQ(driver.seen(), QStringList({"frmAbout"}));
    // The about box's version label carries the build's version text.
    EXPECT_EQ(version, QString("版本号: v%1").arg(MARQUEELINK_VERSION_TEXT));
}

} // namespace
