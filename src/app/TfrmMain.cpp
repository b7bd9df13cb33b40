/*
 * Builds the console's main window from static tables. Menus, popup menus, item icons and tool
 * buttons are created by object name and looked up later through action() and menu(), which return
 * null for unknown names. Start-up runs from a 1 ms timer once the event loop is running: the
 * database is opened and checked, the views are filled through the MainWindowHooks steps, and the
 * start credentials are tried. Commands stay disabled until a login, and every action in
 * kCommands, plus each one added through addCommand, follows that state. Closing asks first, then
 * stops the send threads and removes the scratch folders before the quit function runs.
 */
#include "app/TfrmMain.h"

#include "app/AppIdentity.h"
#include "app/FolderTree.h"
#include "app/TfrmAbout.h"
#include "app/TfrmConnect.h"
#include "app/Tfrmtcptimeout.h"
#include "common/AppError.h"
#include "common/Clock.h"
#include "common/DialogService.h"
#include "common/FontMapping.h"
#include "common/LogLines.h"
#include "common/Notices.h"
#include "common/ProcessState.h"
#include "common/ProgramFolder.h"
#include "common/SendThreadControl.h"
#include "common/Settings.h"
#include "common/TextFormat.h"
#include "data/ConnectionLimits.h"
#include "data/Database.h"
#include "data/LogRetention.h"
#include "data/Schema.h"
#include "data/SchemaUpgrade.h"
#include "gui/dialogs/CommandGuard.h"
#include "gui/dialogs/StatusPanel.h"
#include "gui/icons/AppIcons.h"
#include "programs/ui/LedPreviewView.h"
#include "users/ui/TfrmChangePWD.h"
#include "users/OperatorLogin.h"
#include "users/ui/TfrmLogin.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// The LED preview beside the page image shown at twice its size: dots need room for the gaps.
constexpr int kLedPreviewZoom = 3;

struct Item
{
    const char *name;
    const char *caption;
};

struct MenuDefinition
{
    const char *name;
    const char *caption;
    std::vector<Item> items;
};

// Main menu bar definitions, built once on the first call. Each menu's object name also names its
// menu action, so a whole menu can be enabled or disabled like an item.
const std::vector<MenuDefinition> &mainMenus()
{
    static const std::vector<MenuDefinition> menus = {
        {"TMenuSystem",
         "系统(&S)",
         {{"SMenuLogin", "管理员登陆(&L)"},
          {"SMenuChangePWD", "修改密码"},
          {"SMenuLink", "连接设置(&C)"},
          {"mu_tcptimeout", "TCP超时设置"},
          {"SMenuLog", "操作日志"},
          {"SMenuExit", "退出(&X)"}}},
        {"TMenuEdit",
         "显示屏管理(&M)",
         {{"SMenuAddDisplay", "添加显示屏信息"},
          {"SMenuEditDisplay", "修改显示屏信息"},
          {"SMenuDelDisplay", "删除显示屏信息"},
          {"SMenuGroup", "显示屏分组管理"},
          {"mu_importdisplays", "导入显示屏"}}},
        {"TMenuOpt",
         "节目管理(&O)",
         {{"SMenuAddAct", "添加节目"},
          {"SMenuEditAct", "编辑节目"},
          {"SMenuDelAct", "删除节目"},
          {"mu_program_delall", "清除所有本地节目"},
          {"mu_program_crash", "节目回收站"}}},
        {"TMenuControl",
         "控制管理(&C)",
         {{"SMenuSendSingle", "发送节目"},
          {"SMenuDisplayOpen", "开电"},
          {"mu_poweroff", "关电"},
          {"mu_checktime", "校时"},
          {"mu_loadparam", "加载屏参"},
          {"mu_setreset", "系统复位"},
          {"mu_firmware", "固件升级"},
          {"mu_sendtimer", "发送定时开关机"},
          {"mu_upatetimemoda", "更新时间区域字模"},
          {"mu_sendlight", "发送亮度"},
          {"mu_stoptask", "停止发送任务"},
          {"mu_refreshsendresult", "刷新接收结果"}}},
        {"mu_report", "查询(&Q)", {{"mu_refreshonline_view", "在线屏查看"}, {"mu_sendlog", "发送节目记录"}}},
        {"TMenuHelp", "帮助(&H)", {{"mu_help", "帮助"}, {"SMenuAbout", "关于系统..."}}},
    };
    return menus;
}

// Popup menus get no place in the menu bar; other code finds them through menu() by name.
const std::vector<MenuDefinition> &popupMenus()
{
    static const std::vector<MenuDefinition> menus = {
        {"popmenu_led",
         "",
         {{"mu_refreshonline", "刷新在线状态"},
          {"popmu_selallonlineled", "选中所有在线屏"},
          {"mu_selallled", "选中所有屏"},
          {"mu_selallledcancel", "取消选中所有屏"},
          {"pop_program_dele_all", "清除所有本地节目"},
          {"pop_program_delete_group", "清除该组屏本地节目"},
          {"pop_program_dele", "清除该屏本地节目"}}},
        // The program views add their own items (move up, move down, export) to this menu's copy
        // that the all-programs grid shows.
        {"popmu_proglist_all", "", {{"mu_resend_byall", "发送该节目"}}},
        {"popmu_selectprogramled", "", {{"popmu_selectgridled", "选中表格内所有屏"}}},
        {"popmenu_trayicon", "", {{"tray_popmenu_show", "显示澜湾LED"}, {"tray_popmenu_exit", "退出澜湾LED"}}},
    };
    return menus;
}

struct ToolButton
{
    const char *name;
    const char *caption;
    const char *menuItem; // the item whose action and icon the button takes
};

// Each button action is registered under its own name and forwards its trigger to the named menu
// item, so that item must already exist when the tool bar is built.
const ToolButton kToolButtons[] = {
    {"btn_login", "登录", "SMenuLogin"},
    {"TBAddDisplay", "添加屏", "SMenuAddDisplay"},
    {"TBEditDisplay", "编辑屏", "SMenuEditDisplay"},
    {"TBDelDisplay", "删除屏", "SMenuDelDisplay"},
    {"TBAddProgram", "加节目", "SMenuAddAct"},
    {"TBEditProgram", "编辑节目", "SMenuEditAct"},
    {"TBDelProgram", "删节目", "SMenuDelAct"},
    {"tbtn_poweron", "开电", "SMenuDisplayOpen"},
    {"tlbtn_poweroff", "关电", "mu_poweroff"},
    {"tlbtn_sendprog", "发节目", "SMenuSendSingle"},
    {"TBExit", "退出", "SMenuExit"},
};

struct ItemIcon
{
    const char *item;
    AppIcons::Name icon;
};

// The pictures of the menu items; a tool button shows its item's picture.
const ItemIcon kItemIcons[] = {
    {"SMenuLogin", AppIcons::Name::Login},
    {"SMenuExit", AppIcons::Name::Exit},
    {"SMenuAddDisplay", AppIcons::Name::DisplayAdd},
    {"SMenuEditDisplay", AppIcons::Name::DisplayEdit},
    {"SMenuDelDisplay", AppIcons::Name::DisplayDelete},
    {"SMenuGroup", AppIcons::Name::Group},
    {"SMenuAddAct", AppIcons::Name::ProgramAdd},
    {"SMenuEditAct", AppIcons::Name::ProgramEdit},
    {"SMenuDelAct", AppIcons::Name::ProgramDelete},
    {"SMenuSendSingle", AppIcons::Name::Send},
    {"SMenuDisplayOpen", AppIcons::Name::PowerOn},
    {"mu_poweroff", AppIcons::Name::PowerOff},
    {"mu_refreshsendresult", AppIcons::Name::Refresh},
    {"mu_refreshonline_view", AppIcons::Name::DisplayOnline},
    {"mu_refreshonline", AppIcons::Name::Refresh},
    {"mu_resend_byall", AppIcons::Name::Send},
    {"tray_popmenu_exit", AppIcons::Name::Exit},
};

// Everything the login enables and the log-out disables; the rest stays enabled always. The
// all-programs grid's sending joins them: a logged-out console transmits nothing.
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
    "mu_importdisplays",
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
};

// Shown only in debug mode.
const char *const kDebugCommands[] = {"mu_loadparam", "mu_upatetimemoda", "mu_sendlight", "mu_setreset", "mu_firmware"};

// Starting widths of the status panels by index; index 4, kMessagePanel, gets 350 pixels.
const int kPanelWidths[] = {100, 150, 250, 250, 350, 50};
constexpr std::size_t kMessagePanel = 4;

// The tables hold UTF-8 literals, converted here for Qt.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The page widget is created without a parent; the tab it is added to takes ownership. Its
// margin-free layout is returned through the out parameter.
QWidget *page(const QString &name, QVBoxLayout **layout)
{
    auto *widget = new QWidget;
    widget->setObjectName(name);
    *layout = new QVBoxLayout(widget);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    return widget;
}

void runHook(const std::function<void()> &hook)
{
    if (hook)
        hook();
}

// Creates the dialog with the owner as its Qt parent on the first call and stores it in the given
// pointer; later calls return the same dialog, which keeps its state between uses.
template <typename Dialog> Dialog &onFirstUse(Dialog *&dialog, QWidget *owner)
{
    if (!dialog)
        dialog = new Dialog(owner);
    return *dialog;
}

} // namespace

// Quitting defaults to leaving the event loop with code 0. The log file lives in the program
// folder with limits from the settings, and its own problems are queued to LogLines instead of
// being written to the view at once.
TfrmMain::TfrmMain(QWidget *parent)
    : QMainWindow(parent)
    , m_quit([] { QCoreApplication::exit(0); })
    , m_logFile(ProgramFolder::filePath(QStringLiteral("marqueelink.log")), RotatingLogFile::limitsFromSettings(),
                [](const QString &problem) { LogLines::instance().queue(problem); })
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(AppIdentity::title());
    // Order matters: menus and popups must exist before icons are set, and icons before the tool
    // bar copies them. Panels must exist before the clear-message timer connects to one, and every
    // named action before connectCommands and SetCommandsEnabled look them up.
    buildMenus();
    buildPopupMenus();
    setItemIcons();
    buildToolBar();
    setCentralWidget(buildCentralArea());
    buildStatusBar();
    buildTimers();
    connectCommands();

    // Commands start disabled until a login.
    SetCommandsEnabled(false);
    // The 1 ms timer fires once the event loop runs, so start-up work happens after construction,
    // with the window able to paint.
    m_timerConn->start();
    // The shared shutdown flag is cleared here and set again by shutDown() and the destructor.
    ProcessState::instance().shutdown = false;
    const bool debug = Settings::instance().values().debug;
    for (const char *name : kDebugCommands)
        action(text(name))->setVisible(debug);
    buildTrayIcon();
    LogLines::instance().attachSink(this, [this](const QString &line) { AddLogLine(line); });
    // The timeout dialog is made at once, unlike the other dialogs, which are created on first
    // use.
    m_timeoutDialog = new Tfrmtcptimeout(this);
}

TfrmMain::~TfrmMain()
{
    ProcessState::instance().shutdown = true;
}

QAction *TfrmMain::newAction(const QString &name, const QString &caption)
{
    // The window owns the action; registering a name twice replaces the earlier lookup entry.
    auto *a = new QAction(caption, this);
    a->setObjectName(name);
    m_actions.insert(name, a);
    return a;
}

void TfrmMain::buildMenus()
{
    for (const MenuDefinition &definition : mainMenus()) {
        QMenu *menu = menuBar()->addMenu(text(definition.caption));
        menu->setObjectName(text(definition.name));
        menu->menuAction()->setObjectName(text(definition.name));
        // The menu's own action is registered under the menu name, which lets kCommands disable
        // whole menus such as TMenuControl.
        m_actions.insert(text(definition.name), menu->menuAction());
        m_menus.insert(text(definition.name), menu);
        for (const Item &item : definition.items)
            menu->addAction(newAction(text(item.name), text(item.caption)));
    }
}

void TfrmMain::setItemIcons()
{
    // Each name must already be registered, since action() returns null otherwise.
    for (const ItemIcon &item : kItemIcons)
        action(text(item.item))->setIcon(AppIcons::icon(item.icon));
}

void TfrmMain::buildToolBar()
{
    QToolBar *bar = addToolBar(QStringLiteral("ToolBar1"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(24, 24));
    for (const ToolButton &button : kToolButtons) {
        QAction *a = newAction(text(button.name), text(button.caption));
        // The button is its menu item's twin: a click runs the item, never a handler of its own.
        QAction *menuItem = action(text(button.menuItem));
        a->setIcon(menuItem->icon());
        bar->addAction(a);
        QWidget *widget = bar->widgetForAction(a);
        widget->setObjectName(text(button.name));
        widget->setFixedSize(55, 44);
        connect(a, &QAction::triggered, menuItem, &QAction::trigger);
    }
}

void TfrmMain::buildPopupMenus()
{
    for (const MenuDefinition &definition : popupMenus()) {
        auto *menu = new QMenu(this);
        menu->setObjectName(text(definition.name));
        m_menus.insert(text(definition.name), menu);
        for (const Item &item : definition.items)
            menu->addAction(newAction(text(item.name), text(item.caption)));
    }
}

void TfrmMain::buildPreviewPage(QVBoxLayout *layout)
{
    m_preview = new QLabel;
    m_preview->setObjectName(QStringLiteral("img_main_preview"));
    m_preview->setFixedSize(320, 224);
    m_preview->setScaledContents(true);
    m_ledPreview = new LedPreviewView;
    m_ledPreview->setObjectName(QStringLiteral("img_main_ledscreen"));
    m_ledPreview->setZoom(kLedPreviewZoom);
    m_ledPreview->hide();
    auto *shown = new QWidget;
    auto *shownLayout = new QVBoxLayout(shown);
    shownLayout->setContentsMargins(0, 0, 0, 0);
    shownLayout->addWidget(m_preview);
    shownLayout->addWidget(m_ledPreview);
    auto *scroll = new QScrollArea;
    scroll->setWidget(shown);
    auto *ledToggle = new QCheckBox(QStringLiteral("点阵显示"));
    ledToggle->setObjectName(QStringLiteral("chk_ledpreview"));
    // Only one preview shows at a time; adjustSize resizes the scrolled widget to the one now
    // visible.
    connect(ledToggle, &QCheckBox::toggled, this, [this, shown](bool led) {
        m_preview->setVisible(!led);
        m_ledPreview->setVisible(led);
        shown->adjustSize();
    });
    layout->addWidget(ledToggle);
    layout->addWidget(scroll);
}

QWidget *TfrmMain::buildCentralArea()
{
    auto *treeBox = new QGroupBox(QStringLiteral("显示屏列表--在线屏信息(请右键刷新)"));
    treeBox->setObjectName(QStringLiteral("grp_tree"));
    m_treePane = new QVBoxLayout(treeBox);

    auto *programs = new QTabWidget;
    programs->setObjectName(QStringLiteral("pgc_main"));
    programs->addTab(page(QStringLiteral("tst_allprogram"), &m_allProgramsPage), QStringLiteral("所有节目"));

    m_log = new QPlainTextEdit;
    m_log->setObjectName(QStringLiteral("redt_log"));
    m_log->setReadOnly(true);
    m_log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont logFont(text(FontMapping::kDesignFamily));
    logFont.setPixelSize(13);
    m_log->setFont(logFont);
    m_log->setPlainText(QStringLiteral("发送日志:"));
    QVBoxLayout *logLayout = nullptr;
    QWidget *logPage = page(QStringLiteral("tst_edit"), &logLayout);
    logLayout->addWidget(m_log);

    QVBoxLayout *previewLayout = nullptr;
    QWidget *previewPage = page(QStringLiteral("tst_preview"), &previewLayout);
    buildPreviewPage(previewLayout);

    auto *lower = new QTabWidget;
    lower->setObjectName(QStringLiteral("pgc_program"));
    lower->addTab(logPage, QStringLiteral("发送日志"));
    lower->addTab(previewPage, QStringLiteral("节目预览"));
    lower->addTab(page(QStringLiteral("TabSheet1"), &m_linkedDisplaysPage), QStringLiteral("选中节目关联屏"));
    // The third tab, the displays linked to the selected program, is open at start.
    lower->setCurrentIndex(2);

    auto *right = new QSplitter(Qt::Vertical);
    right->addWidget(programs);
    right->addWidget(lower);
    right->setStretchFactor(0, 1);
    right->setSizes({400, 273});

    m_panes = new QSplitter(Qt::Horizontal);
    m_panes->addWidget(treeBox);
    m_panes->addWidget(right);
    m_panes->setStretchFactor(1, 1);
    // Starting pane sizes; only the right pane takes extra width when the window grows.
    m_panes->setSizes({248, 800});
    return m_panes;
}

void TfrmMain::widenTreePane(int contentWidth)
{
    QList<int> sizes = m_panes->sizes();
    // Example: panes of 248 and 800 give a total of 1048 and a cap of 524. With a frame of 18 and
    // content of 300, wanted is 318, so the panes become 318 and 730, while content of 600 is
    // capped at 524. A wanted width at or below the current 248 changes nothing, so the pane never
    // narrows here.
    const int total = sizes.value(0) + sizes.value(1);
    // The group box's frame and margins around the tree.
    const int frame = m_panes->widget(0)->width() - m_treePane->contentsRect().width();
    // A negative frame counts as zero.
    const int wanted = std::min(contentWidth + std::max(frame, 0), total / 2);
    if (sizes.size() < 2 || wanted <= sizes[0])
        return;
    sizes[1] = total - wanted;
    sizes[0] = wanted;
    m_panes->setSizes(sizes);
}

void TfrmMain::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    // Panel i gets width kPanelWidths[i] and the object name StatusPanel followed by i.
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        auto *panel = new StatusPanel(kPanelWidths[i]);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        // The message panel keeps its width while its texts come and go; the others grow to show
        // their whole text.
        if (i == kMessagePanel)
            panel->setFixedWidth(kPanelWidths[i]);
        bar->addWidget(panel);
        m_panels[i] = panel;
    }
}

void TfrmMain::buildTimers()
{
    const auto timer = [this](const char *name, int interval) {
        auto *t = new QTimer(this);
        t->setObjectName(text(name));
        t->setInterval(interval);
        return t;
    };
    m_timerConn = timer("TimerConn", 1);
    // Fires every 10 s, but timerRefreshOnlineTimer stops it after the first refresh that runs.
    m_timerRefreshOnline = timer("timer_refreshonline", 10000);
    // One second after the last request the task list is refreshed, and the timer stops itself.
    m_timerRefreshGrid = timer("timer_refreshgrid", 1000);
    // Single-shot and restarted by each showMessage, so the message panel clears 5 s after the
    // last message.
    m_timerClearMessage = timer("timer_clearmessage", 5000);
    m_timerClearMessage->setSingleShot(true);
    connect(m_timerConn, &QTimer::timeout, this, &TfrmMain::TimerConnTimer);
    connect(m_timerRefreshOnline, &QTimer::timeout, this, &TfrmMain::timerRefreshOnlineTimer);
    connect(m_timerRefreshGrid, &QTimer::timeout, this, &TfrmMain::timerRefreshGridTimer);
    connect(m_timerClearMessage, &QTimer::timeout, m_panels[kMessagePanel], &QLabel::clear);
}

// Without a notification area the console simply runs without the icon.
void TfrmMain::buildTrayIcon()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_tray = new QSystemTrayIcon(AppIcons::icon(AppIcons::Name::DisplayOnline), this);
    m_tray->setObjectName(QStringLiteral("trayicon"));
    m_tray->setToolTip(QStringLiteral("澜湾小区LED"));
    m_tray->setContextMenu(menu(QStringLiteral("popmenu_trayicon")));
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A single or double click on the icon brings the window back; other activations, such as
        // the context menu, are left to Qt.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            restoreFromTray();
    });
    m_tray->show();
}

void TfrmMain::onTriggered(const QString &name, const std::function<void()> &handler)
{
    // Every menu handler runs through CommandGuard::run rather than being called directly.
    connect(action(name), &QAction::triggered, this, [handler] { CommandGuard::run(handler); });
}

void TfrmMain::connectCommands()
{
    onTriggered(QStringLiteral("SMenuLogin"), [this] { SMenuLoginClick(); });
    onTriggered(QStringLiteral("SMenuChangePWD"), [this] { onFirstUse(m_changePasswordDialog, this).exec(); });
    onTriggered(QStringLiteral("SMenuLink"), [this] { connectDialog().exec(); });
    onTriggered(QStringLiteral("mu_tcptimeout"), [this] { m_timeoutDialog->exec(); });
    onTriggered(QStringLiteral("SMenuAbout"), [this] { onFirstUse(m_aboutDialog, this).exec(); });
    // Both exits go through close(), so the confirmation and shutdown in closeEvent apply.
    onTriggered(QStringLiteral("SMenuExit"), [this] { close(); });
    onTriggered(QStringLiteral("tray_popmenu_exit"), [this] { close(); });
    onTriggered(QStringLiteral("tray_popmenu_show"), [this] { restoreFromTray(); });
}

QAction *TfrmMain::action(const QString &objectName) const
{
    // Null for a name not registered by newAction or buildMenus.
    return m_actions.value(objectName);
}

bool TfrmMain::isToolButton(const QString &objectName) const
{
    // Linear search of the tool button table by object name.
    return std::any_of(std::begin(kToolButtons), std::end(kToolButtons),
                       [&objectName](const ToolButton &button) { return objectName == QLatin1String(button.name); });
}

QMenu *TfrmMain::menu(const QString &objectName) const
{
    return m_menus.value(objectName);
}

QVBoxLayout *TfrmMain::pageLayout(const QString &pageName) const
{
    if (pageName == QLatin1String("tst_allprogram"))
        return m_allProgramsPage;
    if (pageName == QLatin1String("TabSheet1"))
        return m_linkedDisplaysPage;
    // Only the all-programs page and the linked-displays page are offered; other names give null.
    return nullptr;
}

void TfrmMain::addCommand(QAction *action)
{
    m_addedCommands.append(action);
    // A command added later takes the current login state at once; SetCommandsEnabled then keeps
    // it in step.
    action->setEnabled(m_commandsEnabled);
}

void TfrmMain::registerSendThreads(SendThreadControl *threads)
{
    m_sendThreads.append(threads);
}

void TfrmMain::setQuitFunction(std::function<void()> quit)
{
    m_quit = std::move(quit);
}

void TfrmMain::requestTaskListRefresh()
{
    // Queued to this window's thread, where the timer must be started. Requests arriving within a
    // second restart the timer and merge into one refresh, and requests made while a refresh runs
    // are dropped.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_refreshingGrid)
                m_timerRefreshGrid->start();
        },
        Qt::QueuedConnection);
}

// Emptied above 500 lines, so the view never holds more than 501. The view is repainted at once so
// that progress shows during long operations on this thread, without running other events here.
void TfrmMain::AddLogLine(const QString &line)
{
    if (m_log->blockCount() > 500)
        m_log->clear();
    // Each line is shown followed by two spaces and the current date and time; the log file gets
    // the line alone.
    m_log->appendPlainText(line + QStringLiteral("  ") + TextFormat::dateTime(Clock::now()));
    // The view follows the newest line, also when the operator scrolled up to read an older one.
    m_log->verticalScrollBar()->setValue(m_log->verticalScrollBar()->maximum());
    m_logFile.write(line);
    showMessage(line);
    if (m_log->isVisible())
        m_log->viewport()->repaint();
}

void TfrmMain::showMessage(const QString &text)
{
    m_panels[kMessagePanel]->setText(text);
    m_timerClearMessage->start();
}

void TfrmMain::QueueLogLine(const QString &line)
{
    // Goes through the LogLines queue and reaches the view later through the attached sink.
    LogLines::instance().queue(line);
}

void TfrmMain::SetCommandsEnabled(bool on)
{
    m_commandsEnabled = on;
    // Each name is looked up and dereferenced, so every entry must be a registered action.
    for (const char *name : kCommands)
        action(text(name))->setEnabled(on);
    // Added commands are held by QPointer, so ones already deleted are skipped.
    for (const QPointer<QAction> &added : std::as_const(m_addedCommands))
        if (added)
            added->setEnabled(on);
}

void TfrmMain::TimerConnTimer()
{
    // Stopping on the first tick makes the start sequence run once.
    m_timerConn->stop();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    AddLogLine(QStringLiteral("正在初始化信息......"));
    // When the database cannot be opened, openDatabase has already called the quit function; the
    // views are not built, but the closing log line is still written.
    if (openDatabase())
        CommandGuard::run([this] {
            initialiseViews();
            logInWithStartCredentials();
        });
    AddLogLine(QStringLiteral("初始化完成."));
    QApplication::restoreOverrideCursor();
}

// A database that cannot be opened, or lacks tables, ends the console after the connection dialog;
// one this program must not use or cannot upgrade ends it after saying why.
bool TfrmMain::openDatabase()
{
    // By default the operator is told the configuration is wrong and is given the connection
    // dialog; a schema refusal replaces this with an error box showing its message.
    std::function<void()> tellOperator = [this] {
        ShowPlainInformationBox(QStringLiteral("显示屏数据库连接配置错误，请确认！"));
        connectDialog().exec();
    };
    try {
        // The thread's old connection is closed before the target is reconfigured from settings.
        Database::closeThreadConnection();
        const SettingsValues settings = Settings::instance().values();
        Database::configure(DatabaseTarget{settings.databaseUrl, settings.password});
        ConnectionLimits::configure(ConnectionLimits::of(settings));
        const QStringList missing = Schema::missingLocalTables(Database::local());
        // Missing tables are joined with the Chinese enumeration comma into one AppError.
        if (!missing.isEmpty())
            throw AppError(QStringLiteral("数据库缺少数据表：%1").arg(missing.join(QStringLiteral("、"))));
        const QString upgraded = SchemaUpgrade::bringUpToDate(Database::local(), Database::target());
        // An upgrade's report is logged only when it is not empty.
        if (!upgraded.isEmpty())
            AddLogLine(upgraded);
        m_panels[0]->setText(QStringLiteral("就绪..."));
        return true;
    } catch (const SchemaRefusal &e) {
        AddLogLine(e.message());
        tellOperator = [message = e.message()] {
            DialogService::instance().showMessageBox(message, DialogService::KindError, DialogService::Ok);
        };
    } catch (const AppError &e) {
        AddLogLine(e.message());
    }
    // The wait cursor is lifted while the operator reads the dialog and put back afterwards,
    // keeping the override stack level with TimerConnTimer's final restore.
    QApplication::restoreOverrideCursor();
    tellOperator();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_quit();
    return false;
}

// The commands stay disabled: they follow the login.
void TfrmMain::initialiseViews()
{
    // Old log rows are purged against today's date before anything is shown.
    LogRetention::purgeOldRows(Database::local(), Clock::today());
    setWindowTitle(AppIdentity::mainCaption());
    runHook(m_hooks.buildDisplayTree);
    // Started here, so the one online refresh comes about 10 s after the views are built.
    m_timerRefreshOnline->start();
    AddLogLine(QStringLiteral("正在刷新任务......"));
    runHook(m_hooks.refreshTaskList);
    AddLogLine(QStringLiteral("正在查询节目......"));
    runHook(m_hooks.fillAllProgramsGrid);
    runHook(m_hooks.followOtherDesks);
}

void TfrmMain::timerRefreshOnlineTimer()
{
    // While m_busy is set the timer keeps running, so the refresh is tried again 10 s later.
    if (m_busy)
        return;
    m_timerRefreshOnline->stop();
    CommandGuard::run([this] { runHook(m_hooks.refreshOnline); });
}

// Errors of this delayed refresh are dropped: the next refresh shows the list again.
void TfrmMain::timerRefreshGridTimer()
{
    // The flag makes requestTaskListRefresh ignore requests that arrive while the hook runs.
    m_refreshingGrid = true;
    m_timerRefreshGrid->stop();
    try {
        runHook(m_hooks.refreshTaskList);
    } catch (const std::exception &) {
    }
    m_refreshingGrid = false;
}

void TfrmMain::SMenuLoginClick()
{
    // A logged-in operator is logged out at once, without a dialog.
    if (m_loggedIn) {
        setLoggedIn(false);
        return;
    }
    // The captions switch before the dialog opens; setLoggedIn then sets them from the dialog's
    // outcome.
    setLoginCaptions(true);
    TfrmLogin &login = loginDialog();
    // The dialog is prefilled with the last operator name from the settings.
    login.setOperatorName(Settings::instance().values().lastOperator);
    setLoggedIn(login.exec() == QDialog::Accepted);
}

void TfrmMain::logInWithStartCredentials()
{
    // Runs at most once: the credentials are taken out of the optional, which is left empty.
    if (!m_startLogin)
        return;
    // The password is not kept once used.
    const LoginFile::Credentials credentials = *std::exchange(m_startLogin, std::nullopt);
    // A failed start login only logs the failure; the console stays logged out.
    if (OperatorLogin::logIn(credentials.name, credentials.password))
        setLoggedIn(true);
    else
        AddLogLine(OperatorLogin::failureText());
}

// Sending follows the login: the rows an earlier run left waiting go out from the first one on.
void TfrmMain::setLoggedIn(bool loggedIn)
{
    m_loggedIn = loggedIn;
    setLoginCaptions(loggedIn);
    // Panel 1 shows the last operator's name after a login and is empty otherwise.
    m_panels[1]->setText(loggedIn ? QStringLiteral("管理员:") + Settings::instance().values().lastOperator : QString());
    SetCommandsEnabled(loggedIn);
    // The flag is set after the hook, so if the hook throws, the next login tries again.
    if (loggedIn && !m_sentWaitingTasks) {
        runHook(m_hooks.sendWaitingTasks);
        m_sentWaitingTasks = true;
    }
}

void TfrmMain::setLoginCaptions(bool loggedIn)
{
    action(QStringLiteral("SMenuLogin"))
        ->setText(loggedIn ? QStringLiteral("注销登陆(&L)") : QStringLiteral("管理员登陆(&L)"));
    action(QStringLiteral("btn_login"))->setText(loggedIn ? QStringLiteral("注销") : QStringLiteral("登录"));
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // Anything but Yes ignores the event, and the window stays open.
    if (DialogService::instance().messageBox(QStringLiteral("提示"), QStringLiteral("您确认要退出显示屏管理系统吗？"),
                                             DialogService::Icon::Question, DialogService::Yes | DialogService::No)
        != DialogService::Yes) {
        event->ignore();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QueueLogLine(QStringLiteral("正在退出，请稍候......"));
    // Queued lines reach the view through the event queue: deliver them, in order, before the wait.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    shutDown();
    QApplication::restoreOverrideCursor();
    event->accept();
    m_quit();
}

// The threads are stopped before the scratch folders go, so none is still writing into them.
void TfrmMain::shutDown()
{
    // The shared flag is set first, then both refresh timers stop, so no new work starts while the
    // send threads are waited for.
    ProcessState::instance().shutdown = true;
    m_timerRefreshOnline->stop();
    m_timerRefreshGrid->stop();
    for (SendThreadControl *threads : std::as_const(m_sendThreads))
        threads->stopAllAndWait();
    // The list is emptied, so a second shutDown waits on nothing.
    m_sendThreads.clear();
    RemoveFolderTree(ProgramFolder::filePath(QStringLiteral("Tmp")));
    RemoveFolderTree(ProgramFolder::filePath(QStringLiteral("TmpPlay")));
    // Hidden so the icon leaves the notification area on exit.
    if (m_tray)
        m_tray->hide();
}

// Minimised, the window leaves the task bar and lives on in the notification area.
void TfrmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Only when the tray icon is visible; the hide is posted with a zero delay, so it runs after
    // the state change has been handled.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && m_tray && m_tray->isVisible())
        QTimer::singleShot(0, this, &QWidget::hide);
}

void TfrmMain::restoreFromTray()
{
    // The minimised flag is cleared before show, so the window returns to its normal or maximised
    // state.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

TfrmLogin &TfrmMain::loginDialog()
{
    return onFirstUse(m_loginDialog, this);
}

TfrmConnect &TfrmMain::connectDialog()
{
    // The quit function is set once, at creation, and calls m_quit when it runs, so a later
    // setQuitFunction on the window also applies to the dialog.
    if (!m_connectDialog)
        onFirstUse(m_connectDialog, this).setQuitFunction([this] { m_quit(); });
    return *m_connectDialog;
}
