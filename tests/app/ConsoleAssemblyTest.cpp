/*
 * Tests the whole console assembled on a small register database, driven as an operator would
 * drive it. Message boxes are answered by the scripted dialog service, and modal windows are
 * handled by ModalDialogDriver. The fixture fills the register, turns quitting into a no-op and
 * builds ConsoleAssembly on the window. Most tests then call TimerConnTimer to run the start and
 * trigger actions by their object names. Parameterised groups cover dialogs that rebuild the
 * display tree, errors thrown at event-loop entry points, and the unattended login at start. Tests
 * that change the process-wide Settings undo the change with small destructor structs.
 */
#include "app/ConsoleAssembly.h"
#include "app/TfrmMain.h"
#include "browsers/ui/BrowserCommands.h"
#include "common/AppError.h"
#include "common/ProcessState.h"
#include "common/Settings.h"
#include "data/SqlStatement.h"
#include "displays/ui/DisplayTree.h"
#include "displays/ui/DisplayTreeCommands.h"
#include "gui/grid/ListGrid.h"
#include "programs/PageImageRenderer.h"
#include "programs/ProgramFilePaths.h"
#include "programs/ProgramFileStore.h"
#include "programs/ui/LedPreviewView.h"
#include "programs/views/ProgramDisplaysGrid.h"
#include "programs/views/ProgramViews.h"
#include "users/OperatorAccounts.h"

#include "ConsoleRegister.h"
#include "ModalDialogDriver.h"
#include "MouseClicks.h"
#include "ScriptedDialogService.h"
#include "RecordingDocumentOpener.h"
#include "StalledListener.h"
#include "TempHomeFolder.h"
#include "TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// The whole console put together on a small register: the start fills the tree and the program
// list, and the window's commands reach the subsystems.
class ConsoleAssemblyTest : public ::testing::Test
{
protected:
    // Members are built in declaration order: database, dialog service, window, then assembly. The
    // register is therefore filled after the window exists but before any test runs the start.
    ConsoleAssemblyTest()
    {
        fillConsoleRegister(database.db());
        // Quitting becomes a no-op, so tests that close or exit the window leave the test process
        // running.
        window.setQuitFunction([] {});
    }

    ListGrid *programs() { return window.findChild<ListGrid *>("grd_proglist_all"); }
    // Started and logged in, with the display that the last online refresh found and the one highlighted.
    void startLoggedIn(const char *onlineNumber, const char *highlightedNumber)
    {
        // These steps mirror a real session: the start, then the login through SetCommandsEnabled,
        // then one display marked online as an online refresh would mark it.
        window.TimerConnTimer();
        window.SetCommandsEnabled(true);
        assembly.tree().MarkDisplayOnline(onlineNumber);
        assembly.tree().setCurrentItem(display(highlightedNumber));
    }
    // Returns null when no display node has that number, for example after a rebuild that dropped
    // it.
    QTreeWidgetItem *display(const char *number) { return assembly.tree().FindDisplayNodeByNumber(number); }
    // DI_Name and PI_CMD of every task row, in row order.
    QStringList tasks()
    {
        QStringList rows;
        // Each entry has the form "二号屏|247": display name, then command number.
        SqlStatement s(database.db(), "select DI_Name, PI_CMD from TabTasklist order by rid");
        s.exec();
        while (s.next())
            rows << s.value(0).toString() + "|" + s.value(1).toString();
        return rows;
    }

    TestDatabase database;
    ScriptedDialogService::Installed dialogs;
    TfrmMain window;
    // The assembly takes the window by reference, so it must be declared after the window.
    ConsoleAssembly assembly{window};
};

// A ModalDialogDriver step that accepts a confirmation window unchanged.
void acceptConfirmation(QDialog &confirm)
{
    confirm.accept();
}

TEST_F(ConsoleAssemblyTest, StartFillsTreeProgramListAndTaskPage)
{
    window.TimerConnTimer();
    EXPECT_EQ(window.findChild<DisplayTree *>("TreeVMain"), &assembly.tree());
    EXPECT_NE(assembly.tree().FindDisplayNodeByNumber("BX-GP000001"), nullptr);
    auto *programs = window.findChild<ListGrid *>("grd_proglist_all");
    ASSERT_NE(programs, nullptr);
    // Two rows, because the register holds two programs (早间节目 and 晚间节目).
    EXPECT_EQ(programs->rowCount(), 2);
    EXPECT_NE(window.findChild<QWidget *>("grd_program_leds"), nullptr);
    EXPECT_NE(window.findChild<QWidget *>("grd_tasklist"), nullptr);
    // No layout saved yet: the missing files are named in one line.
    QCoreApplication::processEvents();
    const QString log = window.findChild<QPlainTextEdit *>("redt_log")->toPlainText();
    EXPECT_EQ(log.count("表格布局文件不存在"), 1) << log.toStdString();
    for (const char *file : {"grd_proglist_all", "grd_program_leds", "grd_tasklist_sel.txt"})
        EXPECT_TRUE(log.contains(file)) << file;
}

// Sending and moving programs transmit or offer to: they follow the login like every other command.
TEST_F(ConsoleAssemblyTest, TheAllProgramsMenuSendsAndMovesOnlyAfterTheLogin)
{
    QMenu *menu = assembly.programViews().programListMenu();
    // The same menu is checked logged out and then logged in. Only the export item stays enabled
    // in both states.
    for (const bool loggedIn : {false, true}) {
        window.SetCommandsEnabled(loggedIn);
        QStringList items;
        QList<bool> enabled;
        for (QAction *action : menu->actions()) {
            items << action->objectName();
            enabled << action->isEnabled();
        }
        EXPECT_EQ(items, (QStringList{"mu_resend_byall", "popmu_all_moveup", "popmu_all_movedown", "popmu_all_xls"}));
        EXPECT_EQ(enabled, (QList<bool>{loggedIn, loggedIn, loggedIn, true})) << loggedIn;
    }
    EXPECT_EQ(window.findChildren<QAction *>("popmu_all_xls").size(), 1) << "one export item, the one the grid shows";
}

TEST_F(ConsoleAssemblyTest, DeletingAProgramThroughTheMenuMovesItToTheRecycleBin)
{
    window.TimerConnTimer();
    window.SetCommandsEnabled(true);
    auto *programs = window.findChild<ListGrid *>("grd_proglist_all");
    ASSERT_NE(programs, nullptr);
    programs->setCurrentRow(0);
    // Scripted answers are used in the order the console asks: first the removal, then the
    // play-list question.
    dialogs->answerNext(DialogService::Yes); // remove the program
    dialogs->answerNext(DialogService::No);  // no play-list update now
    window.action("SMenuDelAct")->trigger();
    // The program row stays in the table, marked with the recycle-bin label in Custom2. On
    // failure, the message lists the questions that were asked.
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
    // Loading program 1's displays fills the linked grid with the display that program is attached
    // to.
    assembly.programViews().programDisplays().load(1);
    tree.checkAll(false);

    // While the window is busy, the command only shows the wait message and leaves every check box
    // as it was.
    window.setBusy(true);
    window.action("popmu_selectgridled")->trigger();
    EXPECT_EQ(dialogs->askedTexts(), QStringList{"正在刷新列表，请稍候操作。"});
    EXPECT_EQ(checked(), (QList<bool>{false, false}));

    window.setBusy(false);
    tree.checkAll(true);
    window.action("popmu_selectgridled")->trigger();
    EXPECT_EQ(checked(), (QList<bool>{true, false})) << "only the grid's display stays checked";
    // After the command, the window must no longer be busy and the grid must be repainting again.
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
    // The click is emitted by hand. Program 1 has no stored page image in this test, so the
    // preview page reports it in a box with the caption 信息!.
    emit programs->cellClicked(0, 0);
    ASSERT_EQ(dialogs->askedTexts().size(), 1);
    EXPECT_TRUE(dialogs->askedTexts().front().startsWith(QStringLiteral("获取节目文件失败:")));
    EXPECT_EQ(dialogs->asked().front().caption, QStringLiteral("信息!"));
}

TEST_F(ConsoleAssemblyTest, TheLedCheckBoxShowsThePreviewAsTheDisplayLightsIt)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("早间 LED"));
    const ProgramFilePaths files(1);
    // The page image and program files are stored for program 1, so the preview has something to
    // show.
    ASSERT_TRUE(PageImageRenderer::RenderPageImage(document, files).ok);
    ASSERT_TRUE(ProgramFileStore(database.db()).StoreProgramFiles(files, document).ok);
    // The image is converted to RGB32 so that pixel() gives colours directly comparable with the
    // LED frame.
    const QImage saved = PageImageRenderer::renderPage(document).convertToFormat(QImage::Format_RGB32);

    window.TimerConnTimer();
    window.findChild<QTabWidget *>("pgc_program")->setCurrentIndex(1);
    programs()->setCurrentRow(0);
    emit programs()->cellClicked(0, 0);
    EXPECT_TRUE(dialogs->askedTexts().isEmpty()) << dialogs->askedTexts().join('\n').toStdString();

    auto *stored = window.findChild<QLabel *>("img_main_preview");
    auto *led = window.findChild<LedPreviewView *>("img_main_ledscreen");
    ASSERT_NE(led, nullptr);
    EXPECT_FALSE(led->isVisibleTo(&window));
    window.findChild<QCheckBox *>("chk_ledpreview")->setChecked(true);
    EXPECT_TRUE(led->isVisibleTo(&window));
    EXPECT_FALSE(stored->isVisibleTo(&window));
    // The LED view is the 160 by 128 frame scaled by its zoom factor.
    EXPECT_EQ(led->size(), QSize(160, 128) * led->zoom());
    ASSERT_EQ(led->frame().size(), QSize(160, 128));
    int lit = 0;
    // Only rows 0 to 111 of the 128-row frame are compared pixel by pixel.
    for (int y = 0; y < 112; ++y)
        for (int x = 0; x < 160; ++x) {
            const QRgb colour = saved.pixel(x, y);
            // Expected LED colour: red and green are each fully on when they are at least 128, and
            // blue is always off. For example, (200, 100, 50) shows as (255, 0, 0).
            const QRgb shown = qRgb(qRed(colour) >= 128 ? 255 : 0, qGreen(colour) >= 128 ? 255 : 0, 0);
            ASSERT_EQ(led->frame().pixel(x, y), shown) << x << "," << y;
            lit += shown != qRgb(0, 0, 0);
        }
    // More than 50 lit pixels shows that the text really reached the frame, not just a black frame
    // matching a black page.
    EXPECT_GT(lit, 50);

    window.findChild<QCheckBox *>("chk_ledpreview")->setChecked(false);
    EXPECT_TRUE(stored->isVisibleTo(&window));
    EXPECT_FALSE(led->isVisibleTo(&window));
}

// With the preview page shown the preview follows the selected program without a click; a program
// without a page clears it and says why in the status bar rather than in a box.
TEST_F(ConsoleAssemblyTest, TheProgramPreviewFollowsTheSelection)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("早间 LED"));
    const ProgramFilePaths files(1);
    ASSERT_TRUE(PageImageRenderer::RenderPageImage(document, files).ok);
    ASSERT_TRUE(ProgramFileStore(database.db()).StoreProgramFiles(files, document).ok);
    window.TimerConnTimer();
    window.findChild<QTabWidget *>("pgc_program")->setCurrentIndex(1);
    auto *stored = window.findChild<QLabel *>("img_main_preview");
    ASSERT_NE(stored, nullptr);
    programs()->setCurrentRow(1);
    // Row 1 (晚间节目) has no stored page, so the preview starts empty.
    EXPECT_TRUE(stored->pixmap().isNull());
    programs()->setCurrentRow(0);
    EXPECT_FALSE(stored->pixmap().isNull()) << "早间节目's page";
    programs()->setCurrentRow(1);
    EXPECT_TRUE(stored->pixmap().isNull()) << "晚间节目 has no page";
    // Panel 4 carries the reason. The assertion below checks that no box was raised on this path.
    EXPECT_TRUE(window.statusPanel(4)->text().startsWith(QStringLiteral("获取节目文件失败:")))
        << window.statusPanel(4)->text().toStdString();
    EXPECT_TRUE(dialogs->askedTexts().isEmpty()) << dialogs->askedTexts().join('\n').toStdString();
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

// The operator powers a display off while its power-on still waits: the confirmation window shows
// the estimate and names the conflict, and "替换等待任务" leaves the power-off alone.
TEST_F(ConsoleAssemblyTest, PowerOffWhilePowerOnWaitsOffersToReplaceIt)
{
    struct SettingsReset
    {
        SettingsValues before = Settings::instance().values();
        ~SettingsReset() { Settings::instance().setValues(before); }
    } reset;
    SettingsValues settings;
    // With sendWaitMs at 1000 the estimate below counts a one-second wait.
    settings.serverPort = 1; // nothing listens: the row stays waiting
    settings.sendWaitMs = 1000;
    Settings::instance().setValues(settings);
    // A waiting, unsubmitted power-on row for 一号屏 is the conflict the power-off will find.
    SqlStatement::execute(
        database.db(),
        "insert into TabTasklist (CMDID,DI_ID,PI_ID,PI_CMD,DI_GPRSNum,DI_Name,PI_Matter,PI_CMDSTR,SubmitState,"
        "SendState) values (1,1,0,248,'BX-GP000001','一号屏','开电','开电','未提交','未接收')");
    window.TimerConnTimer();
    window.SetCommandsEnabled(true);
    assembly.tree().setCurrentItem(assembly.tree().FindDisplayNodeByNumber("BX-GP000001"));
    QString estimate;
    QString conflicts;
    ModalDialogDriver driver;
    driver.thenDo([&](QDialog &confirm) {
        estimate = confirm.findChild<QLabel *>("lbl_estimate")->text();
        conflicts = confirm.findChild<QLabel *>("lbl_conflicts")->text();
        // Replacing the waiting task drops the power-on row and queues the power-off.
        confirm.findChild<QPushButton *>("btn_replace")->click();
    });
    window.action("mu_poweroff")->trigger();
    ASSERT_EQ(driver.seen(), QStringList{"frm_confirm"});
    EXPECT_EQ(estimate, QStringLiteral("共1帧，40字节，1个队列并行，预计1.1秒送达"));
    EXPECT_EQ(conflicts, QStringLiteral("以下等待中的任务与本次操作冲突：\n一号屏：「开电」尚未提交，与「关电」相反"));
    SqlStatement rows(database.db(), "select PI_CMDSTR from TabTasklist");
    rows.exec();
    QStringList captions;
    while (rows.next())
        captions << rows.value(0).toString();
    // The table ends with exactly one row: the new 关电.
    EXPECT_EQ(captions, QStringList{"关电"});
}

// "发送定时开关机" to both displays while 一号屏's earlier schedule was submitted already: the window
// names 一号屏 and counts only 二号屏's frame, or both with the box to send it again ticked. Left
// out, the log view and the status bar say so in words. With only 一号屏 chosen there is nothing to
// send: the window says why and offers no 确认 until the box is ticked; then the old row waits again.
TEST_F(ConsoleAssemblyTest, ASubmittedEqualScheduleIsNamedLeftOutOrSentAgain)
{
    // The send threads wait in their connect meanwhile, so that no line of theirs follows the
    // producer's in the status bar.
    struct SettingsReset
    {
        SettingsValues before = Settings::instance().values();
        ~SettingsReset() { Settings::instance().setValues(before); }
    } reset;
    StalledListener gateway;
    // The listener's accept queue is full, so the send threads' connects neither succeed nor fail
    // within the ten-second timeout set below.
    ASSERT_TRUE(gateway.stalled());
    SettingsValues settings;
    settings.serverPort = gateway.port();
    settings.tcpConnTimeoutMs = 10000;
    Settings::instance().setValues(settings);
    // Every display gets the same schedule, so the new send equals the one already submitted to
    // 一号屏.
    SqlStatement::execute(database.db(), "update Tab_DisplayInfo set DI_OnTime='07:00-09:30,16:30-19:00,99:99-99:99,'");
    SqlStatement::execute(
        database.db(),
        "insert into TabTasklist (CMDID,DI_ID,PI_ID,PI_CMD,DI_GPRSNum,DI_Name,PI_Matter,PI_CMDSTR,SubmitState,"
        "SendState) values (1,1,0,247,'BX-GP000001','一号屏','定时开关机','定时开关机','已提交','已接收')");
    // 二号屏 is online and 一号屏 is highlighted; checking 二号屏 below makes both displays the targets.
    startLoggedIn("BX-GP000002", "BX-GP000001");
    assembly.tree().setNodeChecked(display("BX-GP000002"), true);
    const auto text = [](QDialog &confirm, const char *name) { return confirm.findChild<QLabel *>(name)->text(); };
    const auto confirmOffered = [](QDialog &confirm) {
        return confirm.findChild<QPushButton *>("btn_confirm")->isVisible();
    };
    QStringList seen;
    ModalDialogDriver driver;
    driver.thenDo([&](QDialog &confirm) {
        // The first estimate is read with the box unticked, and the second after ticking it. The
        // box is then unticked again before confirming, so 一号屏 is left out.
        seen << text(confirm, "lbl_existing") << text(confirm, "lbl_estimate");
        confirm.findChild<QCheckBox *>("chk_rearm")->setChecked(true);
        seen << text(confirm, "lbl_estimate");
        confirm.findChild<QCheckBox *>("chk_rearm")->setChecked(false);
        confirm.findChild<QPushButton *>("btn_confirm")->click();
    });
    window.action("mu_sendtimer")->trigger();
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0], QStringLiteral("以下显示屏已有相同的任务，本次不会发送：\n一号屏：「定时开关机」已提交"));
    EXPECT_TRUE(seen[1].startsWith(QStringLiteral("共1帧，"))) << seen[1].toStdString();
    EXPECT_TRUE(seen[2].startsWith(QStringLiteral("共2帧，"))) << seen[2].toStdString();
    // 一号屏's row is the old submitted one; only 二号屏 gets a new row.
    EXPECT_EQ(tasks(), (QStringList{"一号屏|247", "二号屏|247"}));
    QCoreApplication::processEvents();
    const QString sentence = QStringLiteral(
        "「定时开关机」有1条未排队：一号屏已有相同的任务。要再次发送，请在确认窗口选择重新发送，或先清空任务列表。");
    EXPECT_TRUE(window.findChild<QPlainTextEdit *>("redt_log")->toPlainText().contains(sentence));
    // The same sentence goes to the log view and to status panel 4.
    EXPECT_EQ(window.statusPanel(4)->text(), sentence);

    // Unchecking 二号屏 leaves only the highlighted 一号屏 chosen, and it already has the task.
    assembly.tree().setNodeChecked(display("BX-GP000002"), false);
    bool offeredBeforeTicking = true;
    bool offeredAfterTicking = false;
    driver.thenDo([&](QDialog &confirm) {
        seen << text(confirm, "lbl_estimate");
        offeredBeforeTicking = confirmOffered(confirm);
        confirm.findChild<QCheckBox *>("chk_rearm")->setChecked(true);
        offeredAfterTicking = confirmOffered(confirm);
        confirm.findChild<QPushButton *>("btn_confirm")->click();
    });
    window.action("mu_sendtimer")->trigger();
    ASSERT_EQ(seen.size(), 4);
    EXPECT_EQ(seen[3], QStringLiteral("没有要发送的内容：所选显示屏均已有相同的任务"));
    EXPECT_FALSE(offeredBeforeTicking);
    EXPECT_TRUE(offeredAfterTicking);
    // Still two rows: 一号屏's old row is reused rather than a new one added.
    EXPECT_EQ(tasks(), (QStringList{"一号屏|247", "二号屏|247"}));
    // No row for display 1 may stay submitted or keep its old CMDID 1.
    EXPECT_FALSE(SqlStatement::exists(database.db(),
                                      "select * from TabTasklist where DI_ID=1 and (SubmitState<>'未提交' or CMDID=1)"))
        << "the old row waits again under a new number";
}

// An online or result refresh that reaches no gateway says so, with the cause in words, in the
// panel that would otherwise read as an offline fleet, and in the log view.
TEST_F(ConsoleAssemblyTest, RefreshesThatReachNoGatewaySaySoInTheStatusBar)
{
    struct SettingsReset
    {
        SettingsValues before = Settings::instance().values();
        ~SettingsReset() { Settings::instance().setValues(before); }
    } reset;
    StalledListener stalled;
    ASSERT_TRUE(stalled.stalled()) << "a connect to the full accept queue completed";
    struct Case
    {
        const char *name;
        int serverPort; // the status port is one above, the result port two
        const char *item;
        int panel;
        QString text;
    };
    // Worked ports: serverPort 1 puts the status port at 2, and serverPort 0 puts the result port
    // at 2, so both cases hit a port with no listener. stalled.port() - 1 makes the status port
    // the stalled listener's own port.
    const Case cases[] = {
        {"online, nothing listens", 1, "mu_refreshonline", 2,
         QStringLiteral("网关连接失败：网关拒绝连接，端口上没有服务（10061）")},
        {"results, nothing listens", 0, "mu_refreshsendresult", 3,
         QStringLiteral("网关连接失败：网关拒绝连接，端口上没有服务（10061）")},
        {"online, the connect never completes", stalled.port() - 1, "mu_refreshonline", 2,
         QStringLiteral("网关连接失败：连接超时，网关没有响应（10060）")},
    };
    window.TimerConnTimer();
    window.SetCommandsEnabled(true);
    for (const Case &c : cases) {
        SettingsValues settings;
        settings.serverPort = c.serverPort;
        // The 200 ms connect timeout keeps the stalled case short; it ends as the 10060 timeout
        // text.
        settings.tcpConnTimeoutMs = 200;
        settings.sendWaitMs = 10;
        Settings::instance().setValues(settings);
        window.action(c.item)->trigger();
        EXPECT_EQ(window.statusPanel(c.panel)->text(), c.text) << c.name;
        QCoreApplication::processEvents();
        EXPECT_TRUE(window.findChild<QPlainTextEdit *>("redt_log")->toPlainText().contains(c.text)) << c.name;
    }
}

// "屏幕状态" opens on every group, displays without a group included, and the status bar shows its
// whole summary.
TEST_F(ConsoleAssemblyTest, TheFleetStatusPageOpensOnTheWholeFleetAndItsSummaryFits)
{
    SqlStatement::execute(database.db(),
                          "insert into Tab_DisplayInfo (DI_ID,GI_ID,DI_Name,DI_IP,DI_Width,DI_Height) "
                          "values (3,0,'三号屏','BX-GP000003',160,128)");
    window.show();
    window.resize(1600, 900); // maximised on a common screen
    startLoggedIn("BX-GP000002", "BX-GP000001");
    window.findChild<QAction *>("popmu_fleetstatus")->trigger();
    auto *group = window.findChild<QComboBox *>("cmb_fleet_group");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->currentText(), "全部分组");
    EXPECT_NE(group->findText("未分组"), -1);
    EXPECT_EQ(window.findChild<ListGrid *>("grd_fleetstatus")->rowCount(), 3);
    QLabel *summary = window.statusPanel(5);
    EXPECT_TRUE(summary->text().startsWith("一致:")) << summary->text().toStdString();
    QCoreApplication::processEvents();
    // The label must be at least as wide as its text after layout, so the summary is not cut off.
    EXPECT_GE(summary->width(), summary->fontMetrics().horizontalAdvance(summary->text()));
}

// A display name longer than the pane's first width: the pane opens wide enough to show it whole.
TEST_F(ConsoleAssemblyTest, TheDisplayTreePaneShowsLongNamesWhole)
{
    SqlStatement::execute(
        database.db(),
        "update Tab_DisplayInfo set DI_Name='东门广场北侧入口上方靠近公交站台的第一块室外显示屏' where DI_ID=1");
    window.resize(1280, 800);
    window.show();
    QCoreApplication::processEvents();
    window.TimerConnTimer();
    QCoreApplication::processEvents();
    DisplayTree &tree = assembly.tree();
    // 248 is the pane's first width, according to the message below.
    EXPECT_GT(tree.contentWidth(), 248) << "the name is longer than the pane's first width";
    EXPECT_GE(tree.width(), tree.contentWidth());
}

// "发送日志" exports from its own tool bar under a name carrying the period shown; the notice that
// ends the export names the file and opens its folder when asked.
TEST_F(ConsoleAssemblyTest, TheSendLogExportsUnderItsPeriodsNameAndOffersTheFolder)
{
    TempHomeFolder home(true);
    RecordingDocumentOpener opener;
    window.TimerConnTimer();
    window.SetCommandsEnabled(true);
    const QString path = home.filePath("Documents/log.xlsx");
    // Answers are queued for the export: the file dialog returns path, and the closing notice is
    // answered OpenFolder.
    dialogs->answerNextFile(path);
    dialogs->answerNext(DialogService::OpenFolder);
    ModalDialogDriver driver;
    driver.thenDo([](QDialog &sendLog) {
        // The export runs from inside the modal send-log window; reject then closes it so the
        // trigger returns.
        sendLog.findChild<QAction *>("tbtn_export")->trigger();
        sendLog.reject();
    });
    window.action("mu_sendlog")->trigger();
    ASSERT_EQ(driver.seen(), QStringList{"frmsendlog"});
    ASSERT_EQ(dialogs->asked().size(), 2);
    const QString suggested = QFileInfo(dialogs->asked()[0].suggested).fileName();
    // The backreference \1 demands the same date on both sides of 至, which means a single-day
    // period.
    EXPECT_TRUE(QRegularExpression(R"(^发送日志_(\d{4}-\d{2}-\d{2})至\1\.xlsx$)").match(suggested).hasMatch())
        << suggested.toStdString();
    EXPECT_EQ(dialogs->asked()[1].text, "已导出到文件：" + path);
    EXPECT_TRUE(QFile::exists(path));
    // The opener records the opened file first, then its folder.
    EXPECT_EQ(opener.opened(), (QStringList{path, home.filePath("Documents")}));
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
    // One step is queued per editor the three actions below will open.
    for (int step = 0; step < 3; ++step)
        driver.thenDo(readName);
    programs->setCurrentRow(1);
    window.action("SMenuEditAct")->trigger();
    programs->setCurrentRow(0);
    window.action("SMenuEditAct")->trigger();
    window.action("SMenuAddAct")->trigger();
    EXPECT_EQ(driver.seen(), (QStringList{"TfrmEditInfo", "TfrmEditInfo", "TfrmEditInfo"}));
    // Rows 1 and 0 hold 晚间节目 and 早间节目, and the add editor opens with an empty name.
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
    // Waits up to 20 seconds for the send thread to log its start, pumping events in 50 ms slices.
    while (!log->toPlainText().contains(QStringLiteral("开始强制开电(一号屏)")) && waiting.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(log->toPlainText().contains(QStringLiteral("开始强制开电(一号屏)"))) << qPrintable(log->toPlainText());

    // Yes answers the exit question that close raises.
    dialogs->answerNext(DialogService::Yes);
    QElapsedTimer exiting;
    exiting.start();
    EXPECT_TRUE(window.close());
    // Here the bound is 2000 plus 1000, so close must return within 3000 ms while the connect
    // still hangs.
    EXPECT_LT(exiting.elapsed(), 2000 + settings.sendWaitMs);
    EXPECT_TRUE(
        SqlStatement::exists(database.db(), "select * from TabTasklist where DI_ID=1 and SubmitState='未提交'"));
    EXPECT_FALSE(SqlStatement::exists(database.db(), "select * from TabTasklist where SubmitState<>'未提交'"));
}

} // namespace

namespace {

TEST_F(ConsoleAssemblyTest, TheGridsSendingAndMovingRefuseBeforeTheLogin)
{
    window.TimerConnTimer(); // the commands wait for a login
    programs()->setCurrentRow(0);
    assembly.tree().MarkDisplayOnline("BX-GP000001");
    ModalDialogDriver driver;
    driver.thenDo(acceptConfirmation);
    // Each item must exist exactly once, so the trigger goes to the action the grid shows.
    for (const char *name : {"mu_resend_byall", "popmu_all_moveup", "popmu_all_movedown"}) {
        const QList<QAction *> items = window.findChildren<QAction *>(name);
        ASSERT_EQ(items.size(), 1) << name;
        items.front()->trigger();
    }
    // Before the login, none of the three opened a window, asked a question or queued a task.
    EXPECT_TRUE(driver.seen().isEmpty());
    EXPECT_TRUE(dialogs->asked().isEmpty());
    EXPECT_TRUE(tasks().isEmpty());
}

// The display editor's "修改所有屏定时" rewrites every schedule and the tree is rebuilt; the schedule
// is then offered to the displays the last online refresh found.
TEST_F(ConsoleAssemblyTest, ScheduleSentAfterTheRebuildReachesTheOnlineDisplays)
{
    // The stored schedule is the one the editor shows, so saving it unchanged keeps "all rewritten".
    SqlStatement::execute(database.db(), "update Tab_DisplayInfo set DI_OnTime='07:00-09:30,16:30-19:00,99:99-99:99,'");
    startLoggedIn("BX-GP000002", "BX-GP000001");
    ModalDialogDriver driver;
    driver.thenDo([](QDialog &editor) {
        // btn_sendallled marks the save as rewriting every display's schedule.
        editor.findChild<QPushButton *>("btn_sendallled")->click();
        editor.findChild<QPushButton *>("BtSave")->click();
    });
    driver.thenDo(acceptConfirmation);
    dialogs->answerNext(DialogService::Yes); // every display's schedule
    dialogs->answerNext(DialogService::Ok);  // schedules rewritten
    dialogs->answerNext(DialogService::Ok);  // saved
    dialogs->answerNext(DialogService::Yes); // send now
    window.findChild<QToolButton *>("TBEditDisplay")->click();

    // The editor opens first, then the send confirmation, which acceptConfirmation accepts.
    EXPECT_EQ(driver.seen(), (QStringList{"frmDisplayInfo", "frm_confirm"}));
    EXPECT_EQ(dialogs->askedTexts().first(), "将修改全部2个显示屏的定时开关时间，是否继续？");
    EXPECT_EQ(dialogs->askedTexts().last(), "您修改了所有显示屏定时开关时间表，是否现在发送至显示屏？");
    // Only the online 二号屏 gets a schedule row; 一号屏 was merely highlighted.
    EXPECT_EQ(tasks(), QStringList{"二号屏|247"});
}

// name becomes the test's name suffix, button is the action's object name, and edit drives the
// modal dialog that rebuilds the tree.
struct RebuildCase
{
    const char *name;
    const char *button;
    std::function<void(QDialog &)> edit;
};

class RebuildTest : public ConsoleAssemblyTest, public ::testing::WithParamInterface<RebuildCase>
{
};

// "发节目" after a dialog that rebuilt the tree still finds the displays online until the next refresh.
TEST_P(RebuildTest, SendingProgramsAfterTheRebuildReachesTheOnlineDisplays)
{
    SqlStatement::execute(database.db(),
                          "insert into Tab_ProgramAttach (PI_ID,DI_ID,PA_SubmitState) values (2,2,'未提交')");
    startLoggedIn("BX-GP000002", "BX-GP000002");
    ModalDialogDriver driver;
    driver.thenDo(GetParam().edit);
    window.findChildren<QAction *>(GetParam().button).front()->trigger();
    ASSERT_NE(display("BX-GP000002"), nullptr);
    // The rebuild creates new nodes, so the earlier check state is gone.
    EXPECT_FALSE(DisplayTree::isChecked(display("BX-GP000002"))) << "the tree was rebuilt";

    assembly.tree().setNodeChecked(display("BX-GP000001"), true);
    assembly.tree().setNodeChecked(display("BX-GP000002"), true);
    driver.thenDo(acceptConfirmation);
    window.findChild<QToolButton *>("tlbtn_sendprog")->click();
    EXPECT_EQ(driver.seen().last(), "frm_confirm");
    EXPECT_EQ(tasks(), QStringList{"二号屏|250"}) << "一号屏 is offline, 二号屏 online";
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, RebuildTest,
    ::testing::Values(RebuildCase{"AddDisplay", "SMenuAddDisplay",
                                  [](QDialog &editor) {
                                      editor.findChild<QLineEdit *>("EdtDisplayName")->setText("三号屏");
                                      editor.findChild<QLineEdit *>("edt_trueip")->setText("BX-GP000003");
                                      editor.findChild<QPushButton *>("BtSave")->click();
                                  }},
                      RebuildCase{"Groups", "SMenuGroup",
                                  [](QDialog &groups) {
                                      groups.findChild<QLineEdit *>("EdtName")->setText("西区");
                                      groups.findChild<QPushButton *>("BtSave")->click();
                                      groups.findChild<QPushButton *>("BtCancel")->click();
                                  }}),
    [](const auto &info) { return std::string(info.param.name); });

// An error of either kind thrown where the event loop enters the console ends only that command:
// the error box shows it, and the console takes the next command.
struct ThrowingEntry
{
    const char *name;
    // arm installs the failing function in one hook; enter then reaches that hook through the
    // event loop.
    std::function<void(ConsoleAssembly &, TfrmMain &, std::function<void()>)> arm;
    std::function<void(ConsoleAssembly &, TfrmMain &)> enter;
};

struct ThrowCase
{
    ThrowingEntry entry;
    bool appError;
};

class ThrowingHookTest : public ConsoleAssemblyTest, public ::testing::WithParamInterface<ThrowCase>
{
};

TEST_P(ThrowingHookTest, LeavesTheConsoleRunningAndShowsTheErrorBox)
{
    window.TimerConnTimer();
    window.SetCommandsEnabled(true);
    window.show();
    assembly.tree().expandAll();
    assembly.tree().setCurrentItem(display("BX-GP000001"));
    const bool appError = GetParam().appError;
    // The failing function throws an AppError or a std::runtime_error, depending on the case.
    GetParam().entry.arm(assembly, window, [appError] {
        if (appError)
            throw AppError("数据库已断开");
        throw std::runtime_error("out of range");
    });
    ModalDialogDriver driver;
    GetParam().entry.enter(assembly, window);

    ASSERT_FALSE(dialogs->asked().isEmpty());
    EXPECT_EQ(dialogs->asked().last().caption, "错误!");
    EXPECT_EQ(dialogs->asked().last().text, appError ? "数据库已断开" : "out of range");
    // No busy cursor may be left behind after the error.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(window.isVisible());
    // Opening the About window shows the console still takes commands after the error.
    window.action("SMenuAbout")->trigger();
    EXPECT_EQ(driver.seen().last(), "frmAbout") << "the console takes the next command";
}

const ThrowingEntry kEntries[] = {
    {"RecycleBinClosed",
     [](ConsoleAssembly &assembly, TfrmMain &, std::function<void()> fail) {
         assembly.browsers().hooks().recycleBinClosed = fail;
     },
     [](ConsoleAssembly &, TfrmMain &window) { window.action("mu_program_crash")->trigger(); }},
    {"TreeDoubleClick",
     [](ConsoleAssembly &assembly, TfrmMain &, std::function<void()> fail) {
         assembly.treeCommands().hooks().editingEnabled = [fail] {
             fail();
             return true;
         };
     },
     [](ConsoleAssembly &assembly, TfrmMain &) {
         DisplayTree &tree = assembly.tree();
         // A real double click on the centre of the highlighted node's row.
         doubleClick(tree.viewport(), tree.visualItemRect(tree.currentItem()).center());
     }},
    {"OnlineRefreshTimer",
     [](ConsoleAssembly &, TfrmMain &window, std::function<void()> fail) { window.hooks().refreshOnline = fail; },
     [](ConsoleAssembly &, TfrmMain &window) {
         // timeout is invoked directly, so the hook runs synchronously instead of waiting for the
         // timer to fire.
         QMetaObject::invokeMethod(window.findChild<QTimer *>("timer_refreshonline"), "timeout", Qt::DirectConnection);
     }},
};

// Each entry is paired with both error kinds: three entries times two gives six cases.
std::vector<ThrowCase> throwCases()
{
    std::vector<ThrowCase> cases;
    for (const ThrowingEntry &entry : kEntries)
        for (const bool appError : {true, false})
            cases.push_back({entry, appError});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Entries, ThrowingHookTest, ::testing::ValuesIn(throwCases()), [](const auto &info) {
    // For example, "TreeDoubleClick" with a standard exception is named
    // TreeDoubleClickStdException.
    return std::string(info.param.entry.name) + (info.param.appError ? "AppError" : "StdException");
});

// An unattended start (--login-file) logs in once the console is initialised, as the login window
// would, and only with a matching password; a failed one is written to the log view, never the password.
struct StartLoginCase
{
    const char *name;
    const char *password;
    bool loggedIn;
};

class StartLoginTest : public ConsoleAssemblyTest, public ::testing::WithParamInterface<StartLoginCase>
{
};

TEST_P(StartLoginTest, LogsInAfterTheStartOnlyWithAMatchingPassword)
{
    // The operator admin with password secret is added before the start, so only the first case
    // matches.
    OperatorAccounts(database.db(), Settings::instance().values().passwordKeyText).addOperator("admin", "secret", 1);
    window.logInAtStart({GetParam().name, GetParam().password});
    // logInAtStart only records the credentials; the login happens during TimerConnTimer.
    EXPECT_FALSE(window.isLoggedIn());
    window.TimerConnTimer();

    const bool loggedIn = GetParam().loggedIn;
    EXPECT_EQ(window.isLoggedIn(), loggedIn);
    EXPECT_EQ(window.commandsEnabled(), loggedIn);
    // Status panel 1 reads "管理员:admin" after a successful login and stays empty otherwise.
    EXPECT_EQ(window.statusPanel(1)->text(), loggedIn ? "管理员:admin" : "");
    const QString log = window.findChild<QPlainTextEdit *>("redt_log")->toPlainText();
    EXPECT_EQ(log.contains("登陆失败，不存在该用户或密码错误！"), !loggedIn) << log.toStdString();
    EXPECT_FALSE(log.contains(GetParam().password)) << log.toStdString();
    EXPECT_TRUE(dialogs->asked().isEmpty()) << "nobody is there to answer a box";
}

INSTANTIATE_TEST_SUITE_P(Credentials, StartLoginTest,
                         ::testing::Values(StartLoginCase{"admin", "secret", true},
                                           StartLoginCase{"admin", "wrong!", false},
                                           StartLoginCase{"nobody", "secret", false}),
                         [](const auto &info) { return std::to_string(info.index); });

} // namespace
