/*
 * Runs each console command of the main window once, reached through its menu item, tool button or
 * a mouse click, and checks everything it should have done. Each row of kCases is built with
 * opens, asks, changes, logs and andChanges, and lists the modal windows, questions, counted
 * change and log line the command must produce. The fixture fills a test database, assembles the
 * window and sets the tree and grid selection. The test then queues scripted answers and takes the
 * "before" measurement, runs the command under a ModalDialogDriver, and compares. Answers and the
 * "before" value must both be taken ahead of the run.
 */
#include "app/ConsoleAssembly.h"
#include "app/TfrmMain.h"
#include "data/SqlStatement.h"
#include "displays/ui/DisplayTree.h"
#include "gui/grid/ListGrid.h"
#include "programs/views/ProgramViews.h"

#include "ConsoleRegister.h"
#include "ModalDialogDriver.h"
#include "MouseClicks.h"
#include "ScriptedDialogService.h"
#include "TestDatabase.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

// How the operator reaches a command.
enum class Via { Item, ToolButton, TreeDoubleClick, GridDoubleClick, GridClick };

// One command run once, and everything it is expected to have done exactly once.
struct CommandCase
{
    // Also serves as the gtest parameter name through the instantiation lambda, so every row needs
    // a distinct name made only of letters, digits and underscores.
    const char *name;
    Via via;
    const char *control;           // the item or tool button; empty for clicks
    QList<int> answers;            // for the message boxes, in order
    QStringList windows;           // the modal windows opened, in order
    QStringList questions;         // the beginnings of the boxes, prompts and file dialogs asked
    const char *measure = nullptr; // a count query, or kCheckedDisplays, that the command changes
    QString measured;              // what it reads afterwards
    const char *logLine = nullptr; // a line the command writes once into the log view
};

// gtest finds this by argument-dependent lookup and prints the case name in failure messages
// instead of the struct's raw bytes.
void PrintTo(const CommandCase &c, std::ostream *out)
{
    *out << c.name;
}

// A case whose only expected effect is the listed modal windows; any question or measured change
// would fail the test.
CommandCase opens(const char *name, Via via, const char *control, const QStringList &windows)
{
    return {name, via, control, {}, windows, {}, nullptr, {}, nullptr};
}

// The answers are queued in order and consumed by the message boxes as they appear. An empty
// answer list fits prompts and file dialogs that the test only checks were asked.
CommandCase asks(const char *name, Via via, const char *control, const QList<int> &answers,
                 const QStringList &questions)
{
    return {name, via, control, answers, {}, questions, nullptr, {}, nullptr};
}

// Expects no window and no question at all, only that the measure reads measured after the run.
CommandCase changes(const char *name, Via via, const char *control, const char *measure, const QString &measured)
{
    return {name, via, control, {}, {}, {}, measure, measured, nullptr};
}

// Only menu or popup items lead to log lines here, so the route is fixed to Via::Item.
CommandCase logs(const char *name, const char *control, const char *line)
{
    return {name, Via::Item, control, {}, {}, {}, nullptr, {}, line};
}

// Takes the case by value and returns the altered copy, so it can wrap the result of opens or asks
// in a single expression.
CommandCase andChanges(CommandCase c, const char *measure, const QString &measured)
{
    c.measure = measure;
    c.measured = measured;
    return c;
}

// Short aliases for the scripted answer codes, so the table rows stay readable.
constexpr int No = DialogService::No;
constexpr int Ok = DialogService::Ok;

const QString kExit = QStringLiteral("您确认要退出显示屏管理系统吗？");
// The object name of the confirmation window that the send commands open, compared against what
// the driver saw.
const QString kSendConfirm = QStringLiteral("frm_confirm");
const char *const kAddedProgramLog = "select count(*) from Tab_UserLog where UL_Information='增加节目'";
const char *const kEditedProgramLog = "select count(*) from Tab_UserLog where UL_Information='编辑节目'";
const char *const kRecycled = "select count(*) from Tab_ProgramInfo where Custom2='回收站'";
const char *const kLinks = "select count(*) from Tab_ProgramAttach";
// A marker string compared by pointer in measure, so it is never run as SQL. Another pointer to
// equal text would be sent to the database.
const char *const kCheckedDisplays = "the names of the checked displays";

// Every item of the window's menus, tool bar and popup menus, and every click that runs a command.
// Left out: "帮助" and "显示澜湾LED", which change nothing that could be counted, and "停止发送任务",
// which only asks running send threads to stop.
const CommandCase kCases[] = {
    opens("Login", Via::Item, "SMenuLogin", {"frmLogin"}),
    opens("LoginButton", Via::ToolButton, "btn_login", {"frmLogin"}),
    opens("ChangePassword", Via::Item, "SMenuChangePWD", {"frmChangePWD"}),
    opens("Connection", Via::Item, "SMenuLink", {"frmConnect"}),
    opens("TcpTimeouts", Via::Item, "mu_tcptimeout", {"frmtcptimeout"}),
    opens("OperationLog", Via::Item, "SMenuLog", {"TfrmUserLog"}),
    asks("Exit", Via::Item, "SMenuExit", {No}, {kExit}),
    asks("ExitButton", Via::ToolButton, "TBExit", {No}, {kExit}),
    asks("TrayExit", Via::Item, "tray_popmenu_exit", {No}, {kExit}),
    opens("About", Via::Item, "SMenuAbout", {"frmAbout"}),

    opens("AddDisplay", Via::Item, "SMenuAddDisplay", {"frmDisplayInfo"}),
    opens("AddDisplayButton", Via::ToolButton, "TBAddDisplay", {"frmDisplayInfo"}),
    opens("EditDisplay", Via::Item, "SMenuEditDisplay", {"frmDisplayInfo"}),
    opens("EditDisplayButton", Via::ToolButton, "TBEditDisplay", {"frmDisplayInfo"}),
    opens("EditDisplayDoubleClick", Via::TreeDoubleClick, "", {"frmDisplayInfo"}),
    asks("DeleteDisplay", Via::Item, "SMenuDelDisplay", {No}, {"您确认要删除显示屏[一号屏]吗？"}),
    asks("DeleteDisplayButton", Via::ToolButton, "TBDelDisplay", {No}, {"您确认要删除显示屏[一号屏]吗？"}),
    opens("Groups", Via::Item, "SMenuGroup", {"frmGroup"}),
    asks("ImportDisplays", Via::Item, "mu_importdisplays", {}, {"导入显示屏"}),

    andChanges(opens("AddProgram", Via::Item, "SMenuAddAct", {"TfrmEditInfo"}), kAddedProgramLog, "1"),
    andChanges(opens("AddProgramButton", Via::ToolButton, "TBAddProgram", {"TfrmEditInfo"}), kAddedProgramLog, "1"),
    andChanges(opens("EditProgram", Via::Item, "SMenuEditAct", {"TfrmEditInfo"}), kEditedProgramLog, "1"),
    andChanges(opens("EditProgramButton", Via::ToolButton, "TBEditProgram", {"TfrmEditInfo"}), kEditedProgramLog, "1"),
    andChanges(opens("EditProgramDoubleClick", Via::GridDoubleClick, "", {"TfrmEditInfo"}), kEditedProgramLog, "1"),
    andChanges(
        asks("RecycleProgram", Via::Item, "SMenuDelAct", {Ok, No}, {"节目删除成功！", "是否立即发送：更新播放列表？"}),
        kRecycled, "1"),
    andChanges(asks("RecycleProgramButton", Via::ToolButton, "TBDelProgram", {Ok, No},
                    {"节目删除成功！", "是否立即发送：更新播放列表？"}),
               kRecycled, "1"),
    asks("DeleteAllPrograms", Via::Item, "mu_program_delall", {No}, {"请确认删除所有屏－所有节目？此操作不可恢复！"}),
    asks("DeleteAllProgramsFromTree", Via::Item, "pop_program_dele_all", {No},
         {"请确认删除所有屏－所有节目？此操作不可恢复！"}),
    changes("DeleteDisplaysPrograms", Via::Item, "pop_program_dele", kLinks, "0"),
    opens("RecycleBin", Via::Item, "mu_program_crash", {"frm_program_crash"}),

    opens("SendPrograms", Via::Item, "SMenuSendSingle", {kSendConfirm}),
    opens("SendProgramsButton", Via::ToolButton, "tlbtn_sendprog", {kSendConfirm}),
    opens("PowerOn", Via::Item, "SMenuDisplayOpen", {kSendConfirm}),
    opens("PowerOnButton", Via::ToolButton, "tbtn_poweron", {kSendConfirm}),
    opens("PowerOff", Via::Item, "mu_poweroff", {kSendConfirm}),
    opens("PowerOffButton", Via::ToolButton, "tlbtn_poweroff", {kSendConfirm}),
    opens("TimeSync", Via::Item, "mu_checktime", {kSendConfirm}),
    opens("LoadParameters", Via::Item, "mu_loadparam", {kSendConfirm}),
    opens("Reset", Via::Item, "mu_setreset", {kSendConfirm}),
    asks("Firmware", Via::Item, "mu_firmware", {No},
         {"请确认开始固件升级:[一号屏]？\n共1帧，40字节，1个队列并行，预计1.1秒送达"}),
    opens("Schedule", Via::Item, "mu_sendtimer", {kSendConfirm}),
    opens("TimeAreaFont", Via::Item, "mu_upatetimemoda", {kSendConfirm}),
    opens("Brightness", Via::Item, "mu_sendlight", {kSendConfirm}),
    opens("DeleteStoredPrograms", Via::Item, "mu_delallprogram", {kSendConfirm}),
    opens("PlayList", Via::Item, "mu_updateplaylist", {kSendConfirm}),
    logs("ReceiveResults", "mu_refreshsendresult", "正在刷新LED接收信息..."),
    logs("RefreshOnline", "mu_refreshonline", "正在刷新LED在线信息..."),
    logs("RefreshOnlineHidden", "mu_refreshonlin", "正在刷新LED在线信息..."),
    opens("OnlineDisplays", Via::Item, "mu_refreshonline_view", {"frm_online_led"}),
    opens("SendLog", Via::Item, "mu_sendlog", {"frmsendlog"}),

    changes("CheckOnline", Via::Item, "popmu_selallonlineled", kCheckedDisplays, "一号屏"),
    changes("CheckAll", Via::Item, "mu_selallled", kCheckedDisplays, "一号屏,二号屏"),
    changes("UncheckAll", Via::Item, "mu_selallledcancel", kCheckedDisplays, ""),
    changes("CheckLinkedGridDisplays", Via::Item, "popmu_selectgridled", kCheckedDisplays, "一号屏"),

    opens("SendGridProgram", Via::Item, "mu_resend_byall", {kSendConfirm}),
    asks("MoveUp", Via::Item, "popmu_all_moveup", {}, {"次数："}),
    asks("MoveDown", Via::Item, "popmu_all_movedown", {}, {"次数："}),
    asks("Export", Via::Item, "popmu_all_xls", {}, {"导出"}),
    asks("PreviewClick", Via::GridClick, "", {}, {"获取节目文件失败:"}),
    asks("ClearTasks", Via::Item, "popmu_clearalltask", {No}, {"请确认清空当前发送任务？"}),
};

// The assembled console, started and logged in, on a register of two displays (一号屏 online, 二号屏
// checked) with two programs: 一号屏 highlighted in the tree, 早间节目 current in the program list.
class ConsoleCommandsTest : public ::testing::TestWithParam<CommandCase>
{
protected:
    // Members are already constructed when this body runs. The window is shown and the tree
    // expanded because the click routes need on-screen rectangles.
    ConsoleCommandsTest()
    {
        fillConsoleRegister(database.db());
        // Replaces quitting with a no-op, so no command can end the test process.
        window.setQuitFunction([] {});
        window.TimerConnTimer();
        window.SetCommandsEnabled(true);
        window.show();
        tree().expandAll();
        tree().MarkDisplayOnline("BX-GP000001");
        tree().setCurrentItem(tree().FindDisplayNodeByNumber("BX-GP000001"));
        tree().setNodeChecked(tree().FindDisplayNodeByNumber("BX-GP000002"), true);
        programs()->setCurrentRow(0);
        // The linked displays of 早间节目 on the lower page, for "选中表格内所有屏".
        assembly.programViews().programDisplays().load(1);
        // Drops any questions recorded during setup, so the test sees only those asked by the
        // command itself.
        dialogs->clear();
    }

    DisplayTree &tree() { return assembly.tree(); }
    ListGrid *programs() { return window.findChild<ListGrid *>("grd_proglist_all"); }

    // Fires the command by exactly one route. The ASSERT only returns from run, so a missing or
    // duplicated item lets the test go on and fail on its expectations.
    void run(const CommandCase &c)
    {
        switch (c.via) {
        case Via::Item: {
            const QList<QAction *> items = window.findChildren<QAction *>(c.control);
            ASSERT_EQ(items.size(), 1) << c.control;
            items.front()->trigger();
            break;
        }
        case Via::ToolButton:
            window.findChild<QToolButton *>(c.control)->click();
            break;
        case Via::TreeDoubleClick:
            // visualItemRect is empty for a collapsed or hidden item, so this relies on the
            // expandAll and show in the constructor.
            doubleClick(tree().viewport(), tree().visualItemRect(tree().currentItem()).center());
            break;
        case Via::GridDoubleClick:
            doubleClick(programs()->view()->viewport(), firstCell());
            break;
        case Via::GridClick:
            window.findChild<QTabWidget *>("pgc_program")->setCurrentIndex(1); // the preview page
            // A single click rather than a double click; what it does depends on the preview page
            // having been selected just before.
            QTest::mouseClick(programs()->view()->viewport(), Qt::LeftButton, {}, firstCell());
            break;
        }
    }

    // Returns the centre of row 0, column 1 in viewport coordinates, where the mouse events are
    // sent. The const_cast is needed only because programs() is non-const.
    QPoint firstCell() const
    {
        QTableView *view = const_cast<ConsoleCommandsTest *>(this)->programs()->view();
        return view->visualRect(view->model()->index(0, 1)).center();
    }

    // Two routes give the result. For the marker, it joins the names of checked display items in
    // tree order with commas, so both checked gives "一号屏,二号屏" and none gives an empty string.
    // Otherwise it runs the count query and returns its first column, or an empty string when
    // there is no row.
    QString measure(const char *what)
    {
        if (what == kCheckedDisplays) {
            QStringList checked;
            for (const QTreeWidgetItem *item : tree().displayItems())
                if (DisplayTree::isChecked(item))
                    checked << item->data(0, DisplayTree::NameRole).toString();
            return checked.join(',');
        }
        SqlStatement s(database.db(), QString::fromUtf8(what));
        s.exec();
        return s.next() ? s.value(0).toString() : QString();
    }

    int logLinesStartingWith(const QString &text)
    {
        // Delivers queued slot calls first, so lines appended through queued connections are in
        // the view before it is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        const QStringList lines = window.findChild<QPlainTextEdit *>("redt_log")->toPlainText().split('\n');
        return static_cast<int>(
            std::count_if(lines.begin(), lines.end(), [&text](const QString &line) { return line.startsWith(text); }));
    }

    // Construction follows this declaration order and destruction the reverse; assembly takes
    // window, so it must stay declared after it.
    TestDatabase database;
    ScriptedDialogService::Installed dialogs;
    TfrmMain window;
    ConsoleAssembly assembly{window};
};

TEST_P(ConsoleCommandsTest, RunsItsCommandExactlyOnce)
{
    const CommandCase &c = GetParam();
    for (const int answer : c.answers)
        dialogs->answerNext(answer);
    // Taken before the run so the check below can prove that the command caused the change. For
    // CheckAll, with only 二号屏 checked as the fixture sets it, this gives "二号屏" before and
    // "一号屏,二号屏" after.
    const QString before = c.measure ? measure(c.measure) : QString();
    // Created just before the run, so it records only the windows this command opens.
    ModalDialogDriver driver;
    run(c);

    EXPECT_EQ(driver.seen(), c.windows);
    QStringList asked; // a file dialog by its caption, every other question by its text
    for (const ScriptedDialogService::Asked &question : dialogs->asked())
        asked << (question.text.isEmpty() ? question.caption : question.text);
    // Asserted first so the loop below never indexes past the expected list. On failure it prints
    // every question actually asked.
    ASSERT_EQ(asked.size(), c.questions.size()) << asked.join(" | ").toStdString();
    for (int i = 0; i < asked.size(); ++i)
        EXPECT_TRUE(asked[i].startsWith(c.questions[i])) << asked[i].toStdString();
    if (c.measure) {
        EXPECT_NE(before, c.measured) << "the fixture already shows the outcome";
        EXPECT_EQ(measure(c.measure), c.measured);
    }
    if (c.logLine) {
        // Exactly one matching line catches a command that runs twice, for instance through an
        // item connected more than once.
        EXPECT_EQ(logLinesStartingWith(QString::fromUtf8(c.logLine)), 1);
    }
}

// Each instance is named after its case, which is why the names must be unique and valid
// identifiers.
INSTANTIATE_TEST_SUITE_P(EveryCommand, ConsoleCommandsTest, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
