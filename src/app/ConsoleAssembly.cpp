#include "app/ConsoleAssembly.h"

#include "app/DisplayTreeProgramTree.h"
#include "app/TfrmMain.h"
#include "browsers/ui/BrowserCommands.h"
#include "browsers/ui/DisplayTreeOnline.h"
#include "common/DialogService.h"
#include "data/Database.h"
#include "displays/ui/DisplayTree.h"
#include "displays/ui/DisplayTreeCommands.h"
#include "displays/ui/DisplayTreeMenu.h"
#include "displays/ui/WaitCursor.h"
#include "gui/grid/GridUpdatesSuspended.h"
#include "gui/grid/ListGrid.h"
#include "programs/ProgramFileStore.h"
#include "programs/ui/TfrmEditInfo.h"
#include "programs/views/ProgramViews.h"
#include "transmission/ui/TransmissionAttach.h"
#include "users/UserLog.h"
#include "users/ui/TfrmUserLog.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QScopeGuard>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

ConsoleAssembly::ConsoleAssembly(TfrmMain &main)
    : m_main(main)
    , m_tree(new DisplayTree)
    , m_treeCommands(new DisplayTreeCommands(m_tree))
    , m_programTree(std::make_unique<DisplayTreeProgramTree>(*m_tree))
    , m_browsers(new BrowserCommands(&main))
{
    m_treeCommands->setParent(this);
    m_browsers->setParent(this);
    attachDisplayTree();
    attachProgramViews();
    attachTransmission();
    attachBrowsers();
    connectAction("SMenuLog", [this] {
        // Created once and kept: its size and column widths stay as the operator left them.
        if (!m_userLog)
            m_userLog = new TfrmUserLog(&m_main);
        m_userLog->exec();
    });
}

// The send threads stop before the views and the tree they report to go away.
ConsoleAssembly::~ConsoleAssembly()
{
    m_transmission.reset();
}

void ConsoleAssembly::connectAction(const char *name, const std::function<void()> &handler)
{
    if (QAction *action = m_main.action(QString::fromLatin1(name)))
        connect(action, &QAction::triggered, this, [handler] { ProgramViews::runCommand(handler); });
}

void ConsoleAssembly::showStatus(const QString &text)
{
    m_main.statusPanel(4)->setText(text);
}

void ConsoleAssembly::attachDisplayTree()
{
    m_main.treePaneLayout()->addWidget(m_tree);
    DisplayTreeMenu::wire(m_tree, m_main.menu(QStringLiteral("popmenu_led")));
    DisplayTreeCommands::Hooks &hooks = m_treeCommands->hooks();
    hooks.showStatus = [this](const QString &text) { showStatus(text); };
    hooks.editingEnabled = [this] { return m_main.commandsEnabled(); };
    m_main.hooks().buildDisplayTree = [this] { m_tree->LoadDisplayTree(); };
    connectAction("SMenuAddDisplay", [this] { m_treeCommands->TBAddDisplayClick(); });
    connectAction("TBAddDisplay", [this] { m_treeCommands->TBAddDisplayClick(); });
    connectAction("SMenuEditDisplay", [this] { m_treeCommands->TBEditDisplayClick(); });
    connectAction("TBEditDisplay", [this] { m_treeCommands->TBEditDisplayClick(); });
    connectAction("SMenuDelDisplay", [this] { m_treeCommands->SMenuDelDisplayClick(); });
    connectAction("TBDelDisplay", [this] { m_treeCommands->SMenuDelDisplayClick(); });
    connectAction("SMenuGroup", [this] { m_treeCommands->SMenuGroupClick(); });
}

void ConsoleAssembly::attachProgramViews()
{
    ProgramViewHooks hooks;
    hooks.commandsEnabled = [this] { return m_main.commandsEnabled(); };
    hooks.lowerPageIndex = [this] {
        const auto *pages = m_main.findChild<QTabWidget *>(QStringLiteral("pgc_program"));
        return pages ? pages->currentIndex() : -1;
    };
    hooks.showPreview = [this](int programId) { showPreview(programId); };
    hooks.openEditor = [this](const ProgramEditRequest &request) { openEditor(request); };
    hooks.writeUserLog = [](const QString &subject, const QString &operation) { WriteUserLog(subject, operation); };
    hooks.showStatus = [this](const QString &text) { showStatus(text); };
    hooks.updatePlayList = [this] { m_transmission->updatePlayList(); };
    m_views = std::make_unique<ProgramViews>(*m_programTree, hooks);

    m_main.pageLayout(QStringLiteral("tst_allprogram"))->addWidget(m_views->allPrograms().grid());
    m_main.pageLayout(QStringLiteral("TabSheet1"))->addWidget(m_views->programDisplays().grid());
    // The window's own items of these menus (sending a program, checking the grid's displays)
    // sit beside the views' items in the grids' context menus.
    m_views->programListMenu()->insertAction(m_views->programListMenu()->actions().value(0),
                                             m_main.action(QStringLiteral("mu_resend_byall")));
    m_views->programDisplaysMenu()->addAction(m_main.action(QStringLiteral("popmu_selectgridled")));
    m_views->extendGridMenus();
    for (const QString &problem : m_views->loadLayouts())
        m_main.QueueLogLine(problem);

    m_main.hooks().fillAllProgramsGrid = [this] { m_views->ReloadAllProgramsGrid(); };
    ProgramCommands &commands = m_views->commands();
    connectAction("SMenuAddAct", [&commands] { commands.TBAddProgramClick(); });
    connectAction("TBAddProgram", [&commands] { commands.TBAddProgramClick(); });
    connectAction("SMenuEditAct", [&commands] { commands.TBEditProgramClick(); });
    connectAction("TBEditProgram", [&commands] { commands.TBEditProgramClick(); });
    connectAction("SMenuDelAct", [&commands] { commands.TBDelProgramClick(); });
    connectAction("TBDelProgram", [&commands] { commands.TBDelProgramClick(); });
    connectAction("mu_program_delall", [&commands] { commands.mu_program_delallClick(); });
    connectAction("pop_program_dele_all", [&commands] { commands.mu_program_delallClick(); });
    connectAction("pop_program_dele", [&commands] { commands.pop_program_deleClick(); });
    connectAction("pop_program_delete_group", [&commands] { commands.pop_program_delete_groupClick(); });
    connectAction("popmu_selectgridled", [this] {
        if (m_main.isBusy()) {
            DialogService::instance().showMessageBox(QStringLiteral("正在刷新列表，请稍候操作。"),
                                                     DialogService::KindInformation, DialogService::Ok);
            return;
        }
        m_main.setBusy(true);
        const auto notBusy = qScopeGuard([this] { m_main.setBusy(false); });
        ListGrid *linked = m_views->programDisplays().grid();
        const GridUpdatesSuspended suspended(linked->view());
        m_tree->checkDisplaysNamed(m_views->programDisplays().displayNames());
    });
}

void ConsoleAssembly::attachBrowsers()
{
    m_browsers->attach([this](const QString &name) { return m_main.action(name); });
    BrowserCommands::Hooks &hooks = m_browsers->hooks();
    hooks.displays = [this] { return DisplayTreeOnline::displays(*m_tree); };
    hooks.recycleBinClosed = [this] { m_views->ReloadAllProgramsGrid(); };
    hooks.refreshOnline = [this] { m_transmission->refreshOnline(); };
}

void ConsoleAssembly::attachTransmission()
{
    m_transmission = std::make_unique<TransmissionAttach>(m_main, *m_tree);
    m_transmission->attachProgramViews(*m_views);
    DisplayTreeCommands::Hooks &treeHooks = m_treeCommands->hooks();
    treeHooks.sendSchedule = [this] { m_transmission->sendSchedule(); };
    treeHooks.refreshOnline = [this] { m_transmission->refreshOnline(); };
}

void ConsoleAssembly::openEditor(const ProgramEditRequest &request)
{
    // Every add and edit gets an editor of its own: nothing of the program edited before carries over.
    TfrmEditInfo editor(&m_main);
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
        for (const QString &id : request.linkedDisplays)
            linked << id.toInt();
        editor.openExistingProgram(request.programId, request.name, request.width, request.height, linked);
    }
    editor.exec();
}

void ConsoleAssembly::showPreview(int programId)
{
    StoredPageImage page;
    {
        const WaitCursor cursor;
        page = ProgramFileStore(Database::local()).ShowStoredPageImage(programId);
    }
    if (page.ok())
        m_main.previewImage()->setPixmap(QPixmap::fromImage(page.image));
    else
        DialogService::instance().showMessageBox(page.failure, DialogService::KindInformation, DialogService::Ok);
}
