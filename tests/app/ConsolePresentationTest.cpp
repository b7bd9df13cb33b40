/*
 * Checks how the assembled console and its dialogs look to the operator: full date-time columns,
 * log grids opened at their newest row, the icons that tool buttons share with menu items, the
 * status-message timer, the brightness value label, where a reopened dialog puts its focus, and
 * whether dialog widths fit their texts. Each fixture test fills a test database with the small
 * register, builds the main window and the console assembly on it, and finds widgets by object
 * name. The free-standing tests build their own database and scripted dialog service before a
 * single dialog. dialogCases is the dialog list both dialog-look tests share, and the width test
 * adds a confirmation window to it.
 */
#include "app/ConsoleAssembly.h"
#include "app/TfrmConnect.h"
#include "app/TfrmMain.h"
#include "app/Tfrmtcptimeout.h"
#include "browsers/ui/Tfrmsendlog.h"
#include "data/SqlStatement.h"
#include "displays/ui/TfrmDisplayInfo.h"
#include "displays/ui/TfrmGroup.h"
#include "gui/dialogs/Tfrm_Sd_Inputbox.h"
#include "gui/dialogs/WindowWidth.h"
#include "gui/grid/ListGrid.h"
#include "gui/icons/AppIcons.h"
#include "transmission/ui/Tfrm_confirm.h"
#include "users/ui/TfrmChangePWD.h"
#include "users/ui/TfrmLogin.h"
#include "users/ui/TfrmUserLog.h"

#include "CellWidths.h"
#include "ConsoleRegister.h"
#include "ScriptedDialogService.h"
#include "TestDatabase.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A fixed date-time string written into the date columns; its drawn width is the least width each
// date column must have.
const QString kDateTime = QStringLiteral("2026-12-13 23:27:59");

// The assembled console on the small register, as the operator first sees it.
class ConsolePresentationTest : public ::testing::Test
{
protected:
    // Members are built before this body runs, so the window and assembly already exist when the
    // register rows are inserted; the rows reach the grids only through later loads such as
    // TimerConnTimer.
    ConsolePresentationTest()
    {
        fillConsoleRegister(database.db());
        // The quit function does nothing, so a quit request from the window cannot end the test
        // process.
        window.setQuitFunction([] {});
        WindowWidth::keepCaptionsWhole();
    }

    // Declaration order is construction order: the database and the scripted dialogs exist before
    // the window, and the assembly is built on the finished window and destroyed before it.
    TestDatabase database;
    ScriptedDialogService::Installed dialogs;
    TfrmMain window;
    ConsoleAssembly assembly{window};
};

// Whether a picture shows any colour: a grey picture has red, green and blue alike in every pixel.
bool hasColour(const QImage &image)
{
    // Converting to ARGB32 gives pixel() one layout to read, whatever format the grab came in.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QColor c = QColor::fromRgba(argb.pixel(x, y));
            // Transparent pixels are skipped. Qt's saturation runs from 0 to 255 and is 0 for any
            // grey, so only a visible pixel above 60 counts as colour.
            if (c.alpha() > 0 && c.hsvSaturation() > 60)
                return true;
        }
    // An empty picture has no pixels to test and so counts as grey.
    return false;
}

TEST_F(ConsolePresentationTest, DateTimeColumnsShowAFullDateTimeAndTheTaskGridNumbersItsRowsOnce)
{
    // Every program row gets the same date-time, so row 0 of the program grid shows it whatever
    // the sort order.
    SqlStatement::execute(database.db(), "update Tab_ProgramInfo set PI_DateTime=?", {kDateTime});
    SqlStatement::execute(
        database.db(),
        "insert into TabTasklist (CMDID,DI_ID,PI_ID,PI_CMD,DI_Name,SendDate) values (1,1,1,250,'一号屏',?)",
        {kDateTime});
    // Showing the window at a fixed size gives the columns real widths. TimerConnTimer is called
    // directly instead of waiting for its timer.
    window.resize(1200, 800);
    window.show();
    window.TimerConnTimer();

    struct Case
    {
        const char *grid;
        const char *field;
    };
    // Both grids are checked the same way: the column is found by field name, row 0 must hold the
    // full string, and the width must satisfy both measures below.
    for (const Case &c : {Case{"grd_proglist_all", "PI_DateTime"}, Case{"grd_tasklist", "SendDate"}}) {
        const auto *grid = window.findChild<ListGrid *>(c.grid);
        ASSERT_NE(grid, nullptr) << c.grid;
        const int column = grid->model().fieldIndex(c.field);
        ASSERT_EQ(grid->model().text(0, column), kDateTime) << c.grid;
        EXPECT_GE(grid->view()->columnWidth(column), neededColumnWidth(*grid->view(), column)) << c.grid;
        EXPECT_GE(grid->view()->columnWidth(column), grid->view()->fontMetrics().horizontalAdvance(kDateTime))
            << c.grid;
    }
    const auto *tasks = window.findChild<ListGrid *>("grd_tasklist");
    // The row numbers come from the first column captioned 序号, so the vertical header, which would
    // number the rows a second time, must be hidden.
    EXPECT_FALSE(tasks->view()->verticalHeader()->isVisible());
    EXPECT_EQ(tasks->model().columns().first().caption, "序号");
}

TEST_F(ConsolePresentationTest, TheOperationLogShowsAFullDateTimeAndItsNewestRows)
{
    // Sixty rows one minute apart within one hour. The minute is zero-padded to two digits, so i =
    // 5 gives minute 05 and the rows sort by time. Row 59 is the newest.
    for (int i = 0; i < 60; ++i)
        SqlStatement::execute(
            database.db(),
            "insert into Tab_UserLog (U_Name,UL_IP,UL_Computer,UL_Information,UL_DateTime) values ('',"
            "'10.0.0.1','desk','增加显示屏',?)",
            {QString("2026-12-13 23:%1:59").arg(i, 2, 10, QChar('0'))});
    TfrmUserLog log;
    log.resize(760, 300);
    log.show();
    // Both ends of the range are set to the day of the rows, so all 60 rows fall inside it.
    log.findChild<QDateEdit *>("dtp_begin")->setDate(QDate(2026, 12, 13));
    log.findChild<QDateEdit *>("dtp_end")->setDate(QDate(2026, 12, 13));
    const auto *grid = log.findChild<ListGrid *>("GridLog");
    ASSERT_EQ(grid->rowCount(), 60);
    const int column = grid->model().fieldIndex("UL_DateTime");
    EXPECT_GE(grid->view()->columnWidth(column), neededColumnWidth(*grid->view(), column));
    EXPECT_GE(grid->view()->columnWidth(column), grid->view()->fontMetrics().horizontalAdvance(kDateTime));
    // rowAt two pixels above the viewport's bottom edge gives the last visible row; 59 means the
    // grid is scrolled to its end.
    EXPECT_EQ(grid->view()->rowAt(grid->view()->viewport()->height() - 2), 59) << "the newest row is in view";
}

TEST_F(ConsolePresentationTest, TheSendLogOpensAtItsNewestRows)
{
    // The rows are dated today, and the test sets no dates on the send log, so its default range
    // must already include all 60 rows.
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    for (int i = 0; i < 60; ++i)
        SqlStatement::execute(
            database.db(),
            "insert into Tab_SendLog (DI_ID,PI_ID,PI_Single,DI_Name,PI_Matter,Result,SendDate,Remark) "
            "values (1,1,1,'一号屏','早间节目','成功',?,'')",
            {QString("%1 10:%2:00").arg(today).arg(i, 2, 10, QChar('0'))});
    Tfrmsendlog sendLog;
    sendLog.resize(900, 300);
    sendLog.show();
    const auto *grid = sendLog.findChild<ListGrid *>("grd_sendlog");
    ASSERT_EQ(grid->rowCount(), 60);
    EXPECT_EQ(grid->view()->rowAt(grid->view()->viewport()->height() - 2), 59);
    const int column = grid->model().fieldIndex("SendDate");
    EXPECT_GE(grid->view()->columnWidth(column), neededColumnWidth(*grid->view(), column));
}

TEST_F(ConsolePresentationTest, TheSendFlagColumnIsCaptionedAsTheFlagItShows)
{
    const auto *programs = window.findChild<ListGrid *>("grd_proglist_all");
    const GridTableModel &model = programs->model();
    // The column is looked up by its field IsSend, so the check does not depend on the column's
    // position.
    EXPECT_EQ(model.columns().at(model.fieldIndex("IsSend")).caption, "发送");
}

// Each tool button shows its menu item's own picture, in colour while usable and grey while not.
TEST_F(ConsolePresentationTest, ToolButtonsAndMenuItemsShareOwnIconsThatGreyOutWhenDisabled)
{
    struct Case
    {
        const char *button;
        const char *item;
        AppIcons::Name icon;
    };
    // Nine pairs of a tool button and a menu item, each pair with the icon both must carry.
    const Case cases[] = {
        {"TBAddDisplay", "SMenuAddDisplay", AppIcons::Name::DisplayAdd},
        {"TBEditDisplay", "SMenuEditDisplay", AppIcons::Name::DisplayEdit},
        {"TBDelDisplay", "SMenuDelDisplay", AppIcons::Name::DisplayDelete},
        {"TBAddProgram", "SMenuAddAct", AppIcons::Name::ProgramAdd},
        {"TBEditProgram", "SMenuEditAct", AppIcons::Name::ProgramEdit},
        {"TBDelProgram", "SMenuDelAct", AppIcons::Name::ProgramDelete},
        {"tbtn_poweron", "SMenuDisplayOpen", AppIcons::Name::PowerOn},
        {"tlbtn_poweroff", "mu_poweroff", AppIcons::Name::PowerOff},
        {"tlbtn_sendprog", "SMenuSendSingle", AppIcons::Name::Send},
    };
    window.show();
    // The same cacheKey must hold in both states, so greying out must come from how the icon is
    // drawn and not from swapping in another icon.
    for (const bool enabled : {true, false}) {
        window.SetCommandsEnabled(enabled);
        for (const Case &c : cases) {
            auto *button = window.findChild<QToolButton *>(c.button);
            ASSERT_NE(button, nullptr) << c.button;
            // Equal cache keys mean the button's icon is the same QIcon data as the shared
            // application icon, not just one that looks alike.
            EXPECT_EQ(button->icon().cacheKey(), AppIcons::icon(c.icon).cacheKey()) << c.button;
            EXPECT_EQ(window.action(c.item)->icon().cacheKey(), AppIcons::icon(c.icon).cacheKey()) << c.item;
            EXPECT_EQ(button->isEnabled(), enabled) << c.button;
            // grab renders the button as it appears on screen: it must show colour exactly when
            // the button is enabled.
            EXPECT_EQ(hasColour(button->grab().toImage()), enabled) << c.button << " enabled " << enabled;
        }
    }
    // The refresh menu item is checked on its own because it has no tool button in the table.
    EXPECT_EQ(window.action("mu_refreshonline")->icon().cacheKey(), AppIcons::icon(AppIcons::Name::Refresh).cacheKey());
}

TEST_F(ConsolePresentationTest, TheStatusMessageClearsFiveSecondsAfterTheLatestOne)
{
    auto *clear = window.findChild<QTimer *>("timer_clearmessage");
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->interval(), 5000);
    EXPECT_TRUE(clear->isSingleShot());
    window.AddLogLine("正在查询节目......");
    EXPECT_EQ(window.statusPanel(4)->text(), "正在查询节目......");
    EXPECT_TRUE(clear->isActive());
    window.showMessage("显示屏[一号屏]信息删除成功！");
    // The interval is 5000 ms; more than 4000 ms left just after the second message shows that the
    // timer was restarted, not left running from the first.
    EXPECT_GT(clear->remainingTime(), 4000) << "a newer message starts the wait again";
    // The timeout signal is emitted directly, so the test does not wait five seconds.
    QMetaObject::invokeMethod(clear, "timeout");
    EXPECT_EQ(window.statusPanel(4)->text(), "");
    // Panel 0 was already empty and must stay empty: the timer clears only panel 4, the message
    // panel.
    EXPECT_EQ(window.statusPanel(0)->text(), "") << "other panels are states, not messages";
}

TEST(DisplayEditorLook, TheBrightnessSliderShowsItsValue)
{
    TestDatabase database;
    ScriptedDialogService::Installed dialogs;
    TfrmDisplayInfo editor;
    // The editor is put in add mode before it is shown, just as the dialog list below does.
    editor.setAddMode(QString());
    editor.show();
    auto *slider = editor.findChild<QSlider *>("trackbar_light");
    auto *value = editor.findChild<QLabel *>("lbl_light");
    ASSERT_NE(value, nullptr);
    // Before the slider is moved, the label must already show the slider's starting value.
    EXPECT_EQ(value->text(), QString::number(slider->value()));
    // The positions include 0 and 15, so a one-digit and a two-digit value are both shown.
    for (int position : {0, 7, 15}) {
        slider->setValue(position);
        EXPECT_EQ(value->text(), QString::number(position));
    }
    // The label must be wide enough for "15", the widest value tried above.
    EXPECT_GE(value->width(), value->fontMetrics().horizontalAdvance("15"));
}

// The dialogs outside the program editor, each with the field its focus opens in.
struct DialogCase
{
    const char *name;
    // A factory, so each test gets a new dialog that it owns and destroys.
    std::function<std::unique_ptr<QDialog>()> make;
    // Object name of the widget that must hold the focus when the dialog opens; empty for a dialog
    // used only by the width test.
    const char *firstField;
};

// Two dialogs need setup before they are shown. The login dialog appears twice: with no name its
// focus belongs in the name field, and with a known name in the password field.
std::vector<DialogCase> dialogCases()
{
    return {
        {"TCP超时设置", [] { return std::make_unique<Tfrmtcptimeout>(); }, "edt_SendWaitMS"},
        {"数据库连接设置", [] { return std::make_unique<TfrmConnect>(); }, "EdtIP"},
        {"修改密码", [] { return std::make_unique<TfrmChangePWD>(); }, "Edit1"},
        {"分组管理", [] { return std::make_unique<TfrmGroup>(); }, "EdtName"},
        {"显示屏信息",
         [] {
             auto editor = std::make_unique<TfrmDisplayInfo>();
             editor->setAddMode(QString());
             return editor;
         },
         "EdtDisplayName"},
        {"操作日志", [] { return std::make_unique<TfrmUserLog>(); }, "dtp_begin"},
        {"发送日志", [] { return std::make_unique<Tfrmsendlog>(); }, "dat_begdate"},
        {"请输入移动次数", [] { return std::make_unique<Tfrm_Sd_Inputbox>("请输入移动次数", "次数：", "1"); },
         "edt_text"},
        {"登陆 (name empty)", [] { return std::make_unique<TfrmLogin>(); }, "EdtName"},
        {"登陆 (name known)",
         [] {
             auto login = std::make_unique<TfrmLogin>();
             login->setOperatorName("admin");
             return login;
         },
         "EdtPassWD"},
    };
}

// Reopened after the operator left the focus on a button, as the kept dialogs are.
TEST(DialogLook, EveryDialogOpensWithTheFocusInItsFirstField)
{
    TestDatabase database;
    ScriptedDialogService::Installed dialogs;
    for (const DialogCase &c : dialogCases()) {
        const std::unique_ptr<QDialog> dialog = c.make();
        dialog->show();
        // Moving the focus to the first push button copies an operator who left it there; a dialog
        // that has no push button is only hidden and shown again.
        if (auto *button = dialog->findChild<QPushButton *>())
            button->setFocus();
        dialog->hide();
        dialog->show();
        // The reopened dialog must bring the focus back to its first field, not keep it on the
        // button.
        ASSERT_NE(dialog->focusWidget(), nullptr) << c.name;
        EXPECT_EQ(dialog->focusWidget()->objectName(), c.firstField) << c.name;
        dialog->hide();
    }
}

// Nothing is cut: the title bar holds the caption, and every label and button its text.
TEST(DialogLook, EveryDialogIsAsWideAsItsCaptionAndItsTexts)
{
    TestDatabase database;
    ScriptedDialogService::Installed dialogs;
    // Captions and texts are kept whole here too, as in the fixture above.
    WindowWidth::keepCaptionsWhole();
    std::vector<DialogCase> cases = dialogCases();
    // The confirmation window is added only to this test's list; its empty first field is never
    // checked.
    cases.push_back(
        {"确认窗口",
         [] {
             auto confirm = std::make_unique<Tfrm_confirm>();
             confirm->prepare(
                 {"定时开关机",
                  {"一号屏"},
                  {1, 60, 1, 1050},
                  {{1, "一号屏", TaskConflicts::contradiction(247, "定时开关机", 247, "定时开关机", "定时开关机")}}});
             return confirm;
         },
         ""});
    // The title is measured in the application font, and the dialog must be at least 100 pixels
    // wider than that measure.
    const QFontMetrics metrics(QApplication::font());
    for (const DialogCase &c : cases) {
        const std::unique_ptr<QDialog> dialog = c.make();
        dialog->show();
        // processEvents lets pending layout and resize events run before any width is read.
        QApplication::processEvents();
        EXPECT_GE(dialog->width(), metrics.horizontalAdvance(dialog->windowTitle()) + 100) << c.name;
        for (const QLabel *label : dialog->findChildren<QLabel *>()) {
            // Wrapped labels and rich-text labels are skipped, because their single-line text
            // width says nothing about whether they are cut.
            if (label->isVisible() && !label->wordWrap() && label->textFormat() != Qt::RichText) {
                // A label with a buddy shows its "&" as the underline of the next character.
                const QString shown = label->buddy() != nullptr ? QString(label->text()).remove('&') : label->text();
                EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(shown))
                    << c.name << ": " << shown.toStdString();
            }
        }
        for (const QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
            if (button->isVisible()) {
                // A button counts as whole when it is at least as wide as its own minimum size
                // hint.
                EXPECT_GE(button->width(), button->minimumSizeHint().width())
                    << c.name << ": " << button->text().toStdString();
            }
        }
        dialog->hide();
    }
}

} // namespace
