/*
 * Builds the main window's program views and wires their parts together: both grids, the play-list
 * offer, the order mover and the commands all share the hooks stored here and the one display
 * tree. Clicks in the program list decide what the lower page shows, either the stored preview or
 * the linked displays. It also checks, in the tree, the online displays linked to a program.
 */
#include "programs/views/ProgramViews.h"

#include "data/Database.h"
#include "programs/views/ProgramTree.h"

#include <QMenu>

namespace {

constexpr int kPreviewPage = 1;
constexpr int kLinkedDisplaysPage = 2;

} // namespace

// m_offer and m_commands keep references to the member m_hooks, not to the hooks parameter, so
// those references stay valid as long as this object lives.
ProgramViews::ProgramViews(ProgramTree &tree, ProgramViewHooks hooks, QWidget *gridParent)
    : m_tree(tree)
    , m_hooks(std::move(hooks))
    , m_allPrograms(gridParent)
    , m_programDisplays(gridParent)
    , m_offer(tree, m_hooks)
    , m_mover(m_allPrograms, m_offer)
    , m_commands(m_allPrograms, m_programDisplays, tree, m_offer, m_hooks)
    , m_programListMenu(new QMenu(m_allPrograms.grid()))
    , m_programDisplaysMenu(new QMenu(m_programDisplays.grid()))
{
    // Each menu is parented to its grid widget and is destroyed with it.
    m_programListMenu->setObjectName(QStringLiteral("popmu_proglist_all"));
    m_programDisplaysMenu->setObjectName(QStringLiteral("popmu_selectprogramled"));
    addMenuItem(m_programListMenu, QStringLiteral("popmu_all_moveup"), QStringLiteral("上移该节目顺序"));
    addMenuItem(m_programListMenu, QStringLiteral("popmu_all_movedown"), QStringLiteral("下移该节目顺序"));
    addMenuItem(m_programListMenu, QStringLiteral("popmu_all_xls"), QStringLiteral("导出excel"));
}

void ProgramViews::addMenuItem(QMenu *menu, const QString &name, const QString &caption)
{
    menu->addAction(caption)->setObjectName(name);
}

QAction *ProgramViews::menuItem(const QString &name) const
{
    // Only the program-list menu is searched; items of the linked-displays menu are not found
    // here.
    return m_programListMenu->findChild<QAction *>(name);
}

void ProgramViews::programListDoubleClick()
{
    // An unset hook counts as enabled.
    if (m_hooks.commandsEnabled && !m_hooks.commandsEnabled())
        return;
    m_commands.TBEditProgramClick();
}

void ProgramViews::extendGridMenus()
{
    m_allPrograms.grid()->extendContextMenu(m_programListMenu);
    m_programDisplays.grid()->extendContextMenu(m_programDisplaysMenu);
}

QStringList ProgramViews::loadLayouts()
{
    QStringList problems;
    for (ListGrid *grid : {m_allPrograms.grid(), m_programDisplays.grid()}) {
        const QString problem = grid->loadLayout();
        if (!problem.isEmpty())
            problems << problem;
    }
    return problems;
}

void ProgramViews::CheckOnlineDisplaysOfProgram(int programId)
{
    QStringList linkedNames;
    // value(1) is DI_Name, so displays are matched to tree nodes by name, not by id.
    for (const QStringList &display : ProgramDisplaysGrid::linkedDisplays(Database::local(), programId))
        linkedNames << display.value(1);
    const QList<ProgramTree::DisplayNode> nodes = m_tree.displayNodes();
    // Every display node is unchecked first, so afterwards exactly the online, linked ones are
    // checked.
    for (int i = 0; i < nodes.size(); ++i)
        m_tree.setDisplayChecked(i, false);
    for (int i = 0; i < nodes.size(); ++i)
        if (nodes[i].online && linkedNames.contains(nodes[i].name))
            m_tree.setDisplayChecked(i, true);
}

void ProgramViews::grd_proglist_allCellClick()
{
    showLowerPage(true);
}

void ProgramViews::followCurrentRow()
{
    showLowerPage(false);
}

// Cell clicks pass true and current-row following passes false. Nothing happens for other pages,
// for an unset lowerPageIndex hook or when there is no current program.
void ProgramViews::showLowerPage(bool tellFailure)
{
    const QString programId = m_allPrograms.currentProgramId();
    if (programId.isEmpty() || !m_hooks.lowerPageIndex)
        return;
    switch (m_hooks.lowerPageIndex()) {
    case kPreviewPage:
        if (m_hooks.showPreview)
            m_hooks.showPreview(programId.toInt(), tellFailure);
        break;
    case kLinkedDisplaysPage:
        m_programDisplays.load(programId.toInt());
        break;
    default:
        break;
    }
}
