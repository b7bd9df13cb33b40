#include "app/ConsoleAssembly.h"

#include "app/DisplayTreeProgramTree.h"
#include "app/TfrmMain.h"
#include "browsers/ui/BrowserCommands.h"
#include "browsers/ui/DisplayTreeOnline.h"
#include "data/Database.h"
#include "displays/ui/DisplayTree.h"
#include "displays/ui/DisplayTreeCommands.h"
#include "displays/ui/DisplayTreeMenu.h"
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
#include <QSet>
#include <QTabWidget>
#include <QVBoxLayout>

ConsoleAssembly::ConsoleAssembly(TfrmMain &main)
    : m_main(main)
    , m_tree(new DisplayTree)
    , m_treeCommands(new DisplayTreeCommands(m_tree))
    , m_programTree(std::make_unique<DisplayTreeProgramTree>(*m_tree))
    , m_editor(new TfrmEditInfo(&main))
    , m_browsers(new BrowserCommands(&main))
{
    m_treeCommands->setParent(this);
    m_browsers->setParent(this);
    attachDisplayTree();
    attachProgramViews();
    attachTransmission();
    attachBrowsers();
    connectAction("SMenuLog", [this] {
        TfrmUserLog viewer(&m_main);
        viewer.exec();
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
    DisplayTreeMenu::wire(m_tree, m_main.menu(QStringLiteral("popmenu_tree")));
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
        const int programId = m_views->allPrograms().currentProgramId().toInt();
        QStringList names;
        for (const QStringList &row : ProgramDisplaysGrid::linkedDisplays(Database::local(), programId))
            names << row.value(1);
        m_main.setBusy(true);
        m_tree->checkDisplaysNamed(names);
        m_main.setBusy(false);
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
    m_editor->setHooks({[this] {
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
        m_editor->openNewProgram(request.width, request.height);
    } else {
        QList<int> linked;
        for (const QString &id : request.linkedDisplays)
            linked << id.toInt();
        m_editor->openExistingProgram(request.programId, request.name, request.width, request.height, linked);
    }
    m_editor->exec();
}

void ConsoleAssembly::showPreview(int programId)
{
    const StoredPageImage page = ProgramFileStore(Database::local()).ShowStoredPageImage(programId);
    if (page.ok())
        m_main.previewImage()->setPixmap(QPixmap::fromImage(page.image));
    else
        showStatus(page.failure);
}
