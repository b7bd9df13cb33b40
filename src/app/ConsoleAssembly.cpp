/*
 * Builds the console's subsystems around the main window and wires every menu command to them
 * through one table. The constructor creates the tree, its commands and import command, the
 * program tree, the browsers, the change listener and the reload scheduler. It then attaches each
 * subsystem by filling the hooks that subsystem exposes with lambdas that call back into the
 * window or into sibling subsystems. The order matters: attachProgramViews creates m_views and
 * attachTransmission creates m_transmission, and the command table, the click wiring and the
 * layout loading all dereference both. Table changes from other desks flow from the listener to
 * the reload scheduler, which calls back into the views through the hooks set here.
 */
#include "app/ConsoleAssembly.h"

#include "app/DeskChangeReloads.h"
#include "app/DisplayTreeProgramTree.h"
#include "app/TfrmMain.h"
#include "browsers/ui/BrowserCommands.h"
#include "browsers/ui/DisplayTreeOnline.h"
#include "common/AppError.h"
#include "common/Clock.h"
#include "common/Notices.h"
#include "data/ChangeListener.h"
#include "data/Database.h"
#include "displays/ui/DisplayImportCommand.h"
#include "displays/ui/DisplayTree.h"
#include "displays/ui/DisplayTreeCommands.h"
#include "gui/dialogs/CommandGuard.h"
#include "gui/dialogs/WaitCursor.h"
#include "gui/grid/GridLayoutFile.h"
#include "gui/grid/GridPlaceKept.h"
#include "gui/grid/GridUpdatesSuspended.h"
#include "gui/grid/ListGrid.h"
#include "programs/ProgramFileStore.h"
#include "programs/ui/TfrmEditInfo.h"
#include "programs/ui/LedPreviewView.h"
#include "programs/views/ProgramViews.h"
#include "transmission/sending/LedScreen.h"
#include "transmission/tasks/TaskCommand.h"
#include "app/FleetStatusAttach.h"
#include "transmission/ui/TaskListPage.h"
#include "app/TransmissionAttach.h"
#include "users/UserLog.h"
#include "users/ui/TfrmUserLog.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QScopeGuard>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <stdexcept>

ConsoleAssembly::ConsoleAssembly(TfrmMain &main)
    : m_main(main)
    , m_tree(new DisplayTree)
    , m_treeCommands(new DisplayTreeCommands(m_tree))
    , m_displayImport(new DisplayImportCommand(m_tree))
    , m_programTree(std::make_unique<DisplayTreeProgramTree>(*m_tree))
    , m_browsers(new BrowserCommands(&main))
    , m_changes(new ChangeListener(this))
    , m_reloads(new DeskChangeReloads({}, this))
{
    // Makes the assembly the QObject parent of both, so Qt deletes them together with it.
    m_treeCommands->setParent(this);
    m_browsers->setParent(this);
    // The attach steps must run before wireCommands, wireClicks and loadGridLayouts, because those
    // three dereference m_views and m_transmission, which attachProgramViews and
    // attachTransmission create.
    attachDisplayTree();
    attachProgramViews();
    attachTransmission();
    attachBrowsers();
    attachDeskChanges();
    wireCommands();
    wireClicks();
    loadGridLayouts();
}

void ConsoleAssembly::loadGridLayouts()
{
    // Problems come first from the program views, then from the task grid. The task page returns
    // an empty string when its layout loaded, so only non-empty text is added.
    QStringList problems = m_views->loadLayouts();
    const QString taskGrid = m_transmission->taskListPage()->loadLayout();
    if (!taskGrid.isEmpty())
        problems << taskGrid;
    // reportLines turns the collected problems into log lines, which are queued on the window's
    // log rather than written at once.
    for (const QString &line : GridLayoutFile::reportLines(problems))
        m_main.QueueLogLine(line);
}

// The send threads stop before the views and the tree they report to go away.
ConsoleAssembly::~ConsoleAssembly()
{
    // Doing this in the body runs it before the other unique_ptr members and the QObject children
    // (listener, reloads, commands) are destroyed.
    m_transmission.reset();
}

QList<ConsoleAssembly::Command> ConsoleAssembly::commandTable()
{
    // The lambdas below capture these references, not the pointers, so they rely on the objects
    // outliving the connections made from the table.
    DisplayTree &tree = *m_tree;
    DisplayTreeCommands &displays = *m_treeCommands;
    ProgramCommands &programs = m_views->commands();
    BrowserCommands &browsers = *m_browsers;
    TransmissionAttach &tasks = *m_transmission;
    QList<Command> table = {
        // 系统(&S): the window itself runs the login, its settings dialogs, the about box and the exit.
        {"SMenuLog", [this] { openUserLog(); }},
        // 显示屏管理(&M)
        {"SMenuAddDisplay", [&displays] { displays.TBAddDisplayClick(); }},
        {"SMenuEditDisplay", [&displays] { displays.TBEditDisplayClick(); }},
        {"SMenuDelDisplay", [&displays] { displays.SMenuDelDisplayClick(); }},
        {"SMenuGroup", [&displays] { displays.SMenuGroupClick(); }},
        {"mu_importdisplays", [this] { m_displayImport->mu_importdisplaysClick(); }},
        // 节目管理(&O)
        {"SMenuAddAct", [&programs] { programs.TBAddProgramClick(); }},
        {"SMenuEditAct", [&programs] { programs.TBEditProgramClick(); }},
        {"SMenuDelAct", [&programs] { programs.TBDelProgramClick(); }},
        {"mu_program_delall", [&programs] { programs.mu_program_delallClick(); }},
        {"mu_program_crash", [&browsers] { browsers.mu_program_crashClick(); }},
        // 控制管理(&C); the commands of the task set follow the table
        {"SMenuSendSingle", [&tasks] { tasks.sendPrograms(); }},
        {"mu_firmware", [&tasks] { tasks.produceFirmwareUpgrade(); }},
        {"mu_stoptask", [&tasks] { tasks.pool().StopAll(); }},
        {"mu_refreshsendresult", [&tasks] { tasks.refreshSendResults(); }},
        {"mu_refreshonlin", [&tasks] { tasks.refreshOnline(); }},
        // 查询(&Q)
        {"mu_refreshonline_view", [&browsers] { browsers.mu_refreshonline_viewClick(); }},
        {"mu_sendlog", [&browsers] { browsers.mu_sendlogClick(); }},
        // the tree's menu
        {"mu_refreshonline", [&tasks] { tasks.refreshOnline(); }},
        {"popmu_selallonlineled",
         [&tree] {
             // The wait cursor lasts until the lambda returns, covering the whole check of online
             // displays.
             const WaitCursor wait;
             tree.checkOnlineDisplays();
         }},
        {"mu_selallled", [&tree] { tree.checkAll(true); }},
        {"mu_selallledcancel", [&tree] { tree.checkAll(false); }},
        {"popmu_fleetstatus", [this] { m_fleetStatus->showPage(); }},
        {"pop_program_dele_all", [&programs] { programs.mu_program_delallClick(); }},
        {"pop_program_delete_group", [&programs] { programs.pop_program_delete_groupClick(); }},
        {"pop_program_dele", [&programs] { programs.pop_program_deleClick(); }},
        // the all-programs grid's menu
        {"mu_resend_byall", [this, &tasks] { tasks.sendGridProgram(*m_views); }},
        {"popmu_all_moveup", [this] { m_views->orderMover().move(ProgramOrderMover::Direction::Up); }},
        {"popmu_all_movedown", [this] { m_views->orderMover().move(ProgramOrderMover::Direction::Down); }},
        {"popmu_all_xls", [this] { m_views->allPrograms().grid()->exportRows(); }},
        // the linked-displays grid's menu
        {"popmu_selectgridled", [this] { checkLinkedGridDisplays(); }},
        // the task page's menu
        {"popmu_clearalltask", [&tasks] { tasks.producer().clearAllTasks(); }},
    };
    // Each command of the task set from its menu items, the hidden ones included; the tool buttons
    // among its controls are twins of those items.
    for (const TaskCommand &command : TaskCommand::selectedDisplayCommands())
        for (const QString &control : command.controls)
            if (!m_main.isToolButton(control))
                table.append({control, [&tasks, &command] { tasks.produceCommand(command); }});
    // Each entry is a distinct item name. If a task-command control repeats a name listed above,
    // wireCommands throws and the start fails.
    return table;
}

// A second handler for an item, or a handler for a tool button, would run a command twice: the
// assembly refuses to start with one.
void ConsoleAssembly::wireCommands()
{
    // Names already connected. A repeat throws logic_error out of the constructor, so a doubled
    // handler can never be connected.
    QSet<QString> wired;
    for (const Command &command : commandTable()) {
        if (wired.contains(command.item))
            throw std::logic_error("wired twice: " + command.item.toStdString());
        wired.insert(command.item);
        // item() throws unless exactly one QAction carries the name and the name is not a tool
        // button. The run function is copied into the connection, so the table can go away when
        // the loop ends.
        connect(item(command.item), &QAction::triggered, this, [run = command.run] { CommandGuard::run(run); });
    }
}

void ConsoleAssembly::wireClicks()
{
    // A double click on any tree item runs the same edit-display command as the menu item, under
    // the same guard.
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
            [this] { CommandGuard::run([this] { m_treeCommands->TBEditDisplayClick(); }); });
    // All three grid signals below go to the all-programs grid. Each handler runs under
    // CommandGuard, just like the menu commands.
    ListGrid *programs = m_views->allPrograms().grid();
    connect(programs, &ListGrid::rowDoubleClicked, this,
            [this] { CommandGuard::run([this] { m_views->programListDoubleClick(); }); });
    connect(programs, &ListGrid::cellClicked, this,
            [this] { CommandGuard::run([this] { m_views->grd_proglist_allCellClick(); }); });
    // The lower page follows the selection, also when keys or a reload move it, and a page change.
    connect(programs, &ListGrid::currentRowChanged, this,
            [this] { CommandGuard::run([this] { m_views->followCurrentRow(); }); });
    // If the window has no tab widget of that name, only row changes drive followCurrentRow.
    if (auto *pages = m_main.findChild<QTabWidget *>(QStringLiteral("pgc_program")))
        connect(pages, &QTabWidget::currentChanged, this,
                [this] { CommandGuard::run([this] { m_views->followCurrentRow(); }); });
}

QAction *ConsoleAssembly::item(const QString &objectName) const
{
    // findChildren searches all of the window's descendants by objectName. Zero or several
    // matches, or a name the window treats as a tool button, throw at start instead of leaving a
    // command unwired or wired twice.
    const QList<QAction *> found = m_main.findChildren<QAction *>(objectName);
    if (found.size() != 1 || m_main.isToolButton(objectName))
        throw std::logic_error("no single menu item " + objectName.toStdString());
    return found.front();
}

void ConsoleAssembly::showStatus(const QString &text)
{
    m_main.showMessage(text);
}

// Created once and kept: its size and column widths stay as the operator left them.
void ConsoleAssembly::openUserLog()
{
    if (!m_userLog)
        m_userLog = new TfrmUserLog(&m_main);
    m_userLog->exec();
}

void ConsoleAssembly::checkLinkedGridDisplays()
{
    // The busy flag is held while a refresh runs on the views, and this command refuses to run
    // meanwhile instead of checking against rows that are changing.
    if (m_main.isBusy()) {
        ShowInformationBox(QStringLiteral("正在刷新列表，请稍候操作。"));
        return;
    }
    m_main.setBusy(true);
    // The scope guard clears the busy flag on every exit, including when checkDisplaysNamed
    // throws.
    const auto notBusy = qScopeGuard([this] { m_main.setBusy(false); });
    // Declared after the busy guard, so it is destroyed first: the grid's suspension ends before
    // the busy flag drops.
    const GridUpdatesSuspended suspended(m_views->programDisplays().grid()->view());
    // Marks in the tree the displays whose names the linked-displays grid lists.
    m_tree->checkDisplaysNamed(m_views->programDisplays().displayNames());
}

void ConsoleAssembly::attachDisplayTree()
{
    // Adding the tree to the window's tree-pane layout makes the pane's widget its parent.
    m_main.treePaneLayout()->addWidget(m_tree);
    m_tree->setPopupMenu(m_main.menu(QStringLiteral("popmenu_led")));
    DisplayTreeCommands::Hooks &hooks = m_treeCommands->hooks();
    hooks.showStatus = [this](const QString &text) { showStatus(text); };
    // Editing in the tree follows the same enabled state as the window's other commands, asked
    // each time.
    hooks.editingEnabled = [this] { return m_main.commandsEnabled(); };
    m_displayImport->hooks().showStatus = [this](const QString &text) { showStatus(text); };
    // The window decides when the tree is built. The pane is widened only after LoadDisplayTree,
    // so the width is measured on the freshly loaded content.
    m_main.hooks().buildDisplayTree = [this] {
        m_tree->LoadDisplayTree();
        m_main.widenTreePane(m_tree->contentWidth());
    };
}

void ConsoleAssembly::attachProgramViews()
{
    ProgramViewHooks hooks;
    hooks.commandsEnabled = [this] { return m_main.commandsEnabled(); };
    // -1 stands for "no lower page" when the window has no tab widget named pgc_program.
    hooks.lowerPageIndex = [this] {
        const auto *pages = m_main.findChild<QTabWidget *>(QStringLiteral("pgc_program"));
        return pages ? pages->currentIndex() : -1;
    };
    hooks.showPreview = [this](int programId, bool tellFailure) { showPreview(programId, tellFailure); };
    hooks.openEditor = [this](const ProgramEditRequest &request) { openEditor(request); };
    hooks.writeUserLog = [](const QString &subject, const QString &operation) { WriteUserLog(subject, operation); };
    hooks.showStatus = [this](const QString &text) { showStatus(text); };
    // This lambda reads m_transmission only when it is called. attachTransmission runs after this
    // function and sets that member.
    hooks.updatePlayList = [this] { m_transmission->updatePlayList(); };
    m_views = std::make_unique<ProgramViews>(*m_programTree, hooks);

    // The two grids go into the window's pages named here: all programs, and the displays linked
    // to a program.
    m_main.pageLayout(QStringLiteral("tst_allprogram"))->addWidget(m_views->allPrograms().grid());
    m_main.pageLayout(QStringLiteral("TabSheet1"))->addWidget(m_views->programDisplays().grid());
    // The window's own items of these menus (sending a program, checking the grid's displays)
    // sit beside the views' items in the grids' context menus.
    m_views->programListMenu()->insertAction(m_views->programListMenu()->actions().value(0),
                                             m_main.action(QStringLiteral("mu_resend_byall")));
    m_views->programDisplaysMenu()->addAction(m_main.action(QStringLiteral("popmu_selectgridled")));
    m_views->extendGridMenus();
    // Moving a program changes the play order the displays get offered: it needs the login.
    for (const char *name : {"popmu_all_moveup", "popmu_all_movedown"})
        m_main.addCommand(m_views->menuItem(QLatin1String(name)));

    // The window decides when the all-programs grid fills, through this hook.
    m_main.hooks().fillAllProgramsGrid = [this] { m_views->ReloadAllProgramsGrid(); };
}

void ConsoleAssembly::attachBrowsers()
{
    BrowserCommands::Hooks &hooks = m_browsers->hooks();
    // The browsers read the tree's displays each time they ask, so they see the tree as it is
    // then.
    hooks.displays = [this] { return DisplayTreeOnline::displays(*m_tree); };
    // After the recycle bin closes, the all-programs grid is read again from the database.
    hooks.recycleBinClosed = [this] { m_views->ReloadAllProgramsGrid(); };
    hooks.refreshOnline = [this] { m_transmission->refreshOnline(); };
}

void ConsoleAssembly::attachTransmission()
{
    // The fleet-status page is built on the transmission, so the transmission must exist first.
    m_transmission = std::make_unique<TransmissionAttach>(m_main, *m_tree);
    m_fleetStatus = new FleetStatusAttach(m_main, *m_tree, *m_transmission);
    DisplayTreeCommands::Hooks &treeHooks = m_treeCommands->hooks();
    // The tree's send-schedule and refresh-online commands, and the import's refresh, all go
    // through the one transmission object.
    treeHooks.sendSchedule = [this] { m_transmission->sendSchedule(); };
    treeHooks.refreshOnline = [this] { m_transmission->refreshOnline(); };
    m_displayImport->hooks().refreshOnline = [this] { m_transmission->refreshOnline(); };
}

// Another desk's change reloads a view in place: the operator keeps the rows and nodes in view,
// the highlighted one and the tree's check marks.
void ConsoleAssembly::attachDeskChanges()
{
    using View = DeskChangeReloads::View;
    // Each reload is stored at the array index of its View enum value, which is the index
    // DeskChangeReloads uses to find it.
    DeskChangeReloads::Hooks &hooks = m_reloads->hooks();
    hooks.reloads[static_cast<std::size_t>(View::DisplayTree)] = [this] { m_tree->reloadKeepingMarks(); };
    hooks.reloads[static_cast<std::size_t>(View::AllPrograms)] = [this] {
        // The guard keeps the grid's place, keyed by the named column, until the lambda returns
        // after the reload. The task-list and linked-displays reloads below do the same with their
        // own key columns.
        const GridPlaceKept kept(*m_views->allPrograms().grid(), QStringLiteral("PI_ID"));
        m_views->ReloadAllProgramsGrid();
    };
    hooks.reloads[static_cast<std::size_t>(View::ProgramDisplays)] = [this] {
        const GridPlaceKept kept(*m_views->programDisplays().grid(), QStringLiteral("DI_ID"));
        m_views->programDisplays().reload();
    };
    hooks.reloads[static_cast<std::size_t>(View::TaskList)] = [this] {
        const GridPlaceKept kept(*m_transmission->taskListPage()->grid(), QStringLiteral("rid"));
        m_transmission->RefreshTaskGrid();
    };
    // A command holding tree nodes or grid rows across a dialog or a refresh finds them unchanged.
    hooks.canReloadNow = [this] { return !m_main.isBusy() && QApplication::activeModalWidget() == nullptr; };
    // Reload failures go to the window's queued log, not to a message box.
    hooks.reportFailure = [this](const QString &text) { m_main.QueueLogLine(text); };
    // Table announcements reach the reload scheduler. Connection notices from the listener go into
    // the window's log queue.
    connect(m_changes, &ChangeListener::tableChanged, m_reloads, &DeskChangeReloads::tableChanged);
    connect(m_changes, &ChangeListener::connectionNotice, &m_main, &TfrmMain::QueueLogLine);
    // The window decides when listening starts, through this hook.
    m_main.hooks().followOtherDesks = [this] { followOtherDesks(); };
}

// Without the announcements the console still works; it only shows other desks' changes later.
void ConsoleAssembly::followOtherDesks()
{
    try {
        // A failure to start listening is logged as AppError text, and start-up goes on.
        m_changes->start(Database::target());
    } catch (const AppError &e) {
        m_main.AddLogLine(QStringLiteral("无法接收其他席位的数据变更通知：") + e.message());
    }
}

void ConsoleAssembly::openEditor(const ProgramEditRequest &request)
{
    // Every add and edit gets an editor of its own: nothing of the program edited before carries over.
    TfrmEditInfo editor(&m_main);
    // The editor gets its LED screen frames from LedScreen::forPage.
    editor.setLedScreenSource(&LedScreen::forPage);
    // The first hook builds the save targets: one per display node of the program tree, flagged
    // when the tree's selected displays include that id. For example, nodes 3, 5 and 8 with
    // displays 5 and 8 selected give {false,3}, {true,5}, {true,8}.
    editor.setHooks({[this] {
                         QSet<int> selected;
                         for (const SelectedDisplay &d : m_tree->takeSelectedDisplays())
                             selected << d.id;
                         QList<SaveTargetNode> nodes;
                         for (const ProgramTree::DisplayNode &node : m_programTree->displayNodes())
                             nodes << SaveTargetNode{selected.contains(node.id), node.id};
                         return nodes;
                     },
                     [this] { return static_cast<int>(m_programTree->displayNodes().size()); }});
    if (request.newProgram) {
        editor.openNewProgram(request.width, request.height);
    } else {
        QList<int> linked;
        // Linked display ids arrive as text. toInt turns a non-numeric one into 0.
        for (const QString &id : request.linkedDisplays)
            linked << id.toInt();
        editor.openExistingProgram(request.programId, request.name, request.width, request.height, linked);
    }
    // exec blocks until the operator closes the editor. The editor is a local, so it goes away on
    // return.
    editor.exec();
}

void ConsoleAssembly::showPreview(int programId, bool tellFailure)
{
    StoredPageImage page;
    LedScreenImage screen;
    {
        // The wait cursor covers only the two reads, not the message box shown below.
        const WaitCursor cursor;
        page = ProgramFileStore(Database::local()).ShowStoredPageImage(programId);
        if (page.ok())
            screen = LedScreen::forProgram(programId, Clock::now());
    }
    // A page that cannot be shown leaves the previews empty, not showing another program's page.
    m_main.previewImage()->setPixmap(page.ok() ? QPixmap::fromImage(page.image) : QPixmap());
    m_main.ledPreview()->setFrame(screen.frame);
    // The page's failure takes precedence, and the screen's failure is reported only when the page
    // loaded. For example, a loaded page with screen failure "x" reports "x".
    const QString failure = page.ok() ? screen.failure : page.failure;
    if (failure.isEmpty())
        return;
    // tellFailure chooses a message box over the status line.
    if (tellFailure)
        ShowInformationBox(failure);
    else
        showStatus(failure);
}
