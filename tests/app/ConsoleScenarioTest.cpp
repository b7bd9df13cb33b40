/*
 * Drives the console end to end through its buttons, menus and modal dialogs against a gateway
 * simulator process, then checks database rows, status panels and the simulator's frame log.
 * ConsoleScenarioTest starts the simulator with its frame log in the test folder, points the
 * settings at its port, adds an operator account and shows the window. inDialog pairs a
 * ModalDialogDriver step with the command that opens the dialog and records which dialog appeared.
 * rows and waitUntil read results back, polling while send threads work. ProducingConsoleTest
 * turns on produce-only settings before its window is built and checks that queued tasks start no
 * send thread.
 */
#include "app/ConsoleAssembly.h"
#include "app/TfrmMain.h"
#include "common/Settings.h"
#include "data/SqlStatement.h"
#include "displays/ui/DisplayTree.h"
#include "gui/grid/ListGrid.h"
#include "programs/ui/LedTextEdit.h"
#include "programs/ui/TfrmEditInfo.h"
#include "transmission/sending/SendThreadPool.h"
#include "app/TransmissionAttach.h"
#include "users/OperatorAccounts.h"

#include "GatewayFrameLog.h"
#include "GatewaySimulatorProcess.h"
#include "ModalDialogDriver.h"
#include "ScriptedDialogService.h"
#include "TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

// The operator's day on a fresh program folder, against the gateway simulator: log in, make a group
// with two displays, write a program for them, send it, ask for the online displays and the receive
// results, recycle and restore the program, exit. Everything goes through the window's tool buttons,
// menus and dialogs.
class ConsoleScenarioTest : public ::testing::Test
{
protected:
    // The gateway is initialised from database.folder(); this is valid only because database is
    // declared, and so built, before gateway. The arguments make the simulator report both numbers
    // as online and log every frame to a file.
    ConsoleScenarioTest()
        : gateway({QStringLiteral("--online"), QStringLiteral("BX-GP000001,BX-GP000002"), QStringLiteral("--log"),
                   database.folder().filePath(QStringLiteral("frames.log"))})
    {
        SettingsValues settings;
        // The window must talk to the simulator's port. A 100 ms send wait keeps the sending steps
        // short.
        settings.serverPort = gateway.port();
        settings.sendWaitMs = 100;
        Settings::instance().setValues(settings);
        // The account is added with the same password key the settings carry, so logInAsAdmin can
        // log in through the login dialog.
        OperatorAccounts(database.db(), settings.passwordKeyText).addOperator("admin", "secret", 1);
        // Quits are counted instead of carried out, so the exit step can be checked without ending
        // the test.
        window.setQuitFunction([this] { ++quits; });
        window.show();
        window.TimerConnTimer();
    }

    void click(const char *toolButton) { window.findChild<QToolButton *>(toolButton)->click(); }
    void trigger(const char *item) { window.action(item)->trigger(); }
    // Runs a command whose modal window the step works in; the window is recorded as opened.
    void inDialog(const std::function<void(QDialog &)> &step, const std::function<void()> &command)
    {
        ModalDialogDriver driver;
        driver.thenDo(step);
        command();
        // seen names the dialogs the driver met, and they are appended in the order they were
        // opened.
        opened << driver.seen();
    }
    DisplayTree &tree() { return assembly.tree(); }
    // Walks the tree in order and returns the first item whose first column matches exactly, or
    // nullptr if none does.
    QTreeWidgetItem *node(const QString &caption)
    {
        for (QTreeWidgetItemIterator it(&tree()); *it != nullptr; ++it)
            if ((*it)->text(0) == caption)
                return *it;
        return nullptr;
    }
    // Returns the first column of each result row as text, in the query's order, so ordered
    // queries can be compared with lists.
    QStringList rows(const char *query)
    {
        QStringList found;
        SqlStatement s(database.db(), query);
        s.exec();
        while (s.next())
            found << s.value(0).toString();
        return found;
    }
    // Polls every 10 ms and processes events in between, so signals from send threads reach the
    // window. Returns false once 60 s have passed without the condition holding.
    static bool waitUntil(const std::function<bool()> &condition)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > 60000)
                return false;
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    // Order matters: gateway reads database's folder, and the window and assembly are built last,
    // after the settings point at the simulator.
    TestDatabase database;
    GatewaySimulatorProcess gateway;
    ScriptedDialogService::Installed dialogs;
    TfrmMain window;
    ConsoleAssembly assembly{window};
    QStringList opened;
    int quits = 0;
};

// Fills the display editor's name and number fields and saves; the step does not close the editor.
void fillDisplay(QDialog &editor, const char *name, const char *number)
{
    editor.findChild<QLineEdit *>("EdtDisplayName")->setText(QString::fromUtf8(name));
    editor.findChild<QLineEdit *>("edt_trueip")->setText(QString::fromUtf8(number));
    editor.findChild<QPushButton *>("BtSave")->click();
}

void logInAsAdmin(QDialog &login)
{
    login.findChild<QLineEdit *>("EdtName")->setText("admin");
    login.findChild<QLineEdit *>("EdtPassWD")->setText("secret");
    login.findChild<QPushButton *>("BtLogin")->click();
}

TEST_F(ConsoleScenarioTest, AnOperatorsDayFromLoginToExit)
{
    ASSERT_TRUE(gateway.started()) << gateway.errorOutput().toStdString();

    // The login dialog opens from the login tool button, and the step fills it in inside that
    // dialog's modal loop.
    inDialog(logInAsAdmin, [this] { click("btn_login"); });
    ASSERT_TRUE(window.isLoggedIn()) << dialogs->askedTexts().join(" | ").toStdString();

    // The group dialog stays open after saving, so the step saves and then cancels to close it.
    inDialog(
        [](QDialog &groups) {
            groups.findChild<QLineEdit *>("EdtName")->setText("东区");
            groups.findChild<QPushButton *>("BtSave")->click();
            groups.findChild<QPushButton *>("BtCancel")->click();
        },
        [this] { trigger("SMenuGroup"); });
    // A group's caption carries its display count, so the group is looked up again after each
    // display is added: (0), then (1), then (2).
    tree().setCurrentItem(node("[组] 东区(0)"));
    inDialog([](QDialog &editor) { fillDisplay(editor, "一号屏", "BX-GP000001"); }, [this] { click("TBAddDisplay"); });
    tree().setCurrentItem(node("[组] 东区(1)"));
    inDialog([](QDialog &editor) { fillDisplay(editor, "二号屏", "BX-GP000002"); }, [this] { click("TBAddDisplay"); });
    ASSERT_NE(node("[组] 东区(2)"), nullptr);
    EXPECT_EQ(rows("select DI_Name from Tab_DisplayInfo order by DI_ID"), (QStringList{"一号屏", "二号屏"}));

    // Both numbers were reported online when the simulator started, so the status panel must count
    // 2 online and 0 offline.
    trigger("mu_refreshonline");
    EXPECT_TRUE(window.statusPanel(2)->text().startsWith("在线总数:2  脱机总数:0"))
        << window.statusPanel(2)->text().toStdString();

    // One display is current and the other is checked; the attachments checked below show that the
    // new program is linked to both.
    tree().setCurrentItem(node("一号屏(001)"));
    tree().setNodeChecked(node("二号屏(002)"), true);
    inDialog(
        [](QDialog &dialog) {
            auto &editor = static_cast<TfrmEditInfo &>(dialog);
            editor.findChild<QLineEdit *>("edt_name")->setText("早间新闻");
            for (const QChar c : QStringLiteral("早上好")) {
                // Key presses carrying text are sent straight to the edit area, one per character,
                // as if typed.
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(editor.editArea(), &press);
            }
            editor.findChild<QAction *>("TBtSave")->trigger();
            editor.close();
        },
        [this] { click("TBAddProgram"); });
    // A failure prints every question the scripted dialog service was asked, since a failing save
    // reports through them.
    ASSERT_EQ(rows("select PI_Matter from Tab_ProgramInfo"), QStringList{"早间新闻"})
        << dialogs->askedTexts().join(" | ").toStdString();
    EXPECT_EQ(rows("select DI_ID from Tab_ProgramAttach order by DI_ID"), (QStringList{"1", "2"}));

    tree().setNodeChecked(node("一号屏(001)"), true);
    tree().setNodeChecked(node("二号屏(002)"), true);
    // Sending to both checked displays asks for confirmation; accepting it queues one task row per
    // display.
    inDialog([](QDialog &confirm) { confirm.accept(); }, [this] { click("tlbtn_sendprog"); });
    ASSERT_EQ(rows("select DI_Name from TabTasklist order by rid"), (QStringList{"一号屏", "二号屏"}));
    // Submission happens on send threads, so the states are polled until both rows read 已提交.
    EXPECT_TRUE(waitUntil([this] {
        return rows("select SubmitState from TabTasklist") == QStringList{"已提交", "已提交"};
    })) << rows("select SubmitState from TabTasklist").join(",").toStdString();

    trigger("mu_refreshsendresult");
    EXPECT_EQ(rows("select SendState from TabTasklist order by rid"), (QStringList{"已接收", "已接收"}));
    // One program frame per task row, carrying the row's transaction number and display.
    EXPECT_EQ(loggedGatewayFrames(database.folder().filePath(QStringLiteral("frames.log"))),
              rows("select PI_CMD || '/' || CMDID || '/' || DI_GPRSNum from TabTasklist order by rid"));
    EXPECT_EQ(rows("select PI_CMD || '|' || DI_GPRSNum from TabTasklist order by rid"),
              (QStringList{"250|BX-GP000001", "250|BX-GP000002"}));

    auto *programs = window.findChild<ListGrid *>("grd_proglist_all");
    programs->setCurrentRow(0);
    // Deleting asks two questions; the answers are queued before the click, in the order they will
    // be asked.
    dialogs->answerNext(DialogService::Ok); // deleted
    dialogs->answerNext(DialogService::No); // no play-list update now
    click("TBDelProgram");
    // The program row stays in the table with Custom2 set to the recycle-bin value, and the
    // program grid no longer lists it.
    EXPECT_EQ(rows("select Custom2 from Tab_ProgramInfo"), QStringList{"回收站"});
    EXPECT_EQ(programs->rowCount(), 0);

    inDialog(
        [](QDialog &bin) {
            bin.findChild<QAction *>("tbtn_restore")->trigger();
            bin.reject();
        },
        [this] { trigger("mu_program_crash"); });
    EXPECT_EQ(rows("select Custom2 from Tab_ProgramInfo"), QStringList{"正常"});
    EXPECT_EQ(programs->rowCount(), 1) << "the list is reloaded when the recycle bin closes";

    // Exiting asks for confirmation; Yes lets the quit function run once.
    dialogs->answerNext(DialogService::Yes);
    click("TBExit");
    EXPECT_EQ(quits, 1);
    // Every modal dialog opened by inDialog, in order. The delete and exit questions go through
    // the scripted dialog service and are not listed.
    EXPECT_EQ(opened,
              (QStringList{"frmLogin", "frmGroup", "frmDisplayInfo", "frmDisplayInfo", "TfrmEditInfo", "frm_confirm",
                           "frm_program_crash"}));
}

// A console killed before it sent its rows is started again: the rows go out once an operator logs
// in, although nothing new is queued for their queues.
TEST_F(ConsoleScenarioTest, RowsLeftWaitingByAnEarlierRunGoOutAfterTheLogin)
{
    ASSERT_TRUE(gateway.started()) << gateway.errorOutput().toStdString();
    // Two displays with ids 1 and 45, each with one task row that an earlier run left unsubmitted;
    // 45 gives the number BX-GP000045, zero-padded to six digits.
    for (const int id : {1, 45}) {
        SqlStatement::execute(
            database.db(), "insert into Tab_DisplayInfo (DI_ID,GI_ID,DI_Name,DI_IP) values (?,0,?,?)",
            {id, QStringLiteral("屏%1").arg(id), QStringLiteral("BX-GP%1").arg(id, 6, 10, QLatin1Char('0'))});
        SqlStatement::execute(
            database.db(),
            "insert into TabTasklist (rid,CMDID,DI_ID,PI_ID,PI_CMD,PI_CMDSTR,PI_Matter,DI_Name,DI_GPRSNum,"
            "SubmitState,SendState) values (?,?,?,0,248,'开电','开电','屏',?,'未提交','未接收')",
            {id, id, id, QStringLiteral("BX-GP%1").arg(id, 6, 10, QLatin1Char('0'))});
    }
    // Before the login, no send thread has been started for the waiting rows.
    EXPECT_EQ(assembly.transmission().pool().count(), 0) << "sending waits for the login";

    inDialog(logInAsAdmin, [this] { click("btn_login"); });
    ASSERT_TRUE(window.isLoggedIn());
    // The rows go out only after the login, and both must reach 已提交 within the waiting limit.
    EXPECT_TRUE(
        waitUntil([this] { return rows("select rid from TabTasklist where SubmitState='已提交'").size() == 2; }));
    // Each row sent leaves one send-log entry for its display.
    EXPECT_EQ(rows("select DI_ID from Tab_SendLog order by DI_ID"), (QStringList{"1", "45"}));
}

// ProduceOnly=1, in force before the console is built, as read from its settings file at start.
struct ProduceOnlySettings
{
    // Being a member declared before the window, this puts produce-only in force before the
    // console is built.
    ProduceOnlySettings()
    {
        SettingsValues settings;
        settings.produceOnly = true;
        settings.sendWaitMs = 100;
        Settings::instance().setValues(settings);
    }
    // Default values are restored, so later tests in the same process do not inherit produce-only.
    ~ProduceOnlySettings() { Settings::instance().setValues(SettingsValues()); }
};

class ProducingConsoleTest : public ::testing::Test
{
protected:
    TestDatabase database;
    ProduceOnlySettings settings;
    ScriptedDialogService::Installed dialogs;
    TfrmMain window;
    ConsoleAssembly assembly{window};
};

// Neither the rows an earlier run left nor the rows it queues start a send thread: they wait for
// the sending service, and the operator is told so.
TEST_F(ProducingConsoleTest, QueuesTasksForTheServiceAndStartsNoSendThread)
{
    // This window was built with default settings, so the account uses the default password key.
    OperatorAccounts(database.db(), SettingsValues().passwordKeyText).addOperator("admin", "secret", 1);
    for (const int id : {1, 2})
        SqlStatement::execute(
            database.db(), "insert into Tab_DisplayInfo (DI_ID,GI_ID,DI_Name,DI_IP) values (?,0,?,?)",
            {id, QStringLiteral("屏%1").arg(id), QStringLiteral("BX-GP%1").arg(id, 6, 10, QLatin1Char('0'))});
    SqlStatement::execute(
        database.db(),
        "insert into TabTasklist (rid,CMDID,DI_ID,PI_ID,PI_CMD,PI_CMDSTR,PI_Matter,DI_Name,DI_GPRSNum,"
        "SubmitState,SendState) values (1,1,1,0,243,'校时','校时','屏1','BX-GP000001','未提交','未接收')");
    window.show();
    window.TimerConnTimer();
    // Two steps for two modal windows in turn: the login dialog first, then a confirmation
    // accepted as it appears.
    ModalDialogDriver driver;
    driver.thenDo(logInAsAdmin);
    driver.thenDo([](QDialog &confirm) { confirm.accept(); });
    window.findChild<QToolButton *>("btn_login")->click();
    ASSERT_TRUE(window.isLoggedIn());

    assembly.tree().checkAll(true);
    // Every display is checked, so the power-on command queues one task for each of the two
    // displays.
    window.action("SMenuDisplayOpen")->trigger();
    QCoreApplication::processEvents();

    SqlStatement waiting(database.db(), "select count(*) from TabTasklist where SubmitState='未提交'");
    waiting.exec();
    ASSERT_TRUE(waiting.next());
    // One row left by an earlier run plus two new rows: three rows waiting for the service, none
    // submitted.
    EXPECT_EQ(waiting.value(0).toInt(), 3) << driver.seen().join(' ').toStdString();
    // Neither the old row nor the new ones started a send thread.
    EXPECT_EQ(assembly.transmission().pool().count(), 0);
    EXPECT_TRUE(window.findChild<QPlainTextEdit *>("redt_log")
                    ->toPlainText()
                    .contains(QStringLiteral("2个屏的任务已排队,由发送服务发送")));
}

} // namespace
