#include "programs/views/ProgramViews.h"

#include "common/AppError.h"
#include "common/DialogService.h"
#include "data/Database.h"
#include "programs/views/ProgramTree.h"

#include <QMenu>

namespace {

constexpr int kPreviewPage = 1;
constexpr int kLinkedDisplaysPage = 2;

} // namespace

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
    m_programListMenu->setObjectName(QStringLiteral("popmu_proglist_all"));
    m_programDisplaysMenu->setObjectName(QStringLiteral("popmu_selectprogramled"));
    addMenuAction(m_programListMenu, QStringLiteral("popmu_all_moveup"), QStringLiteral("上移该节目顺序"),
                  [this] { m_mover.move(ProgramOrderMover::Direction::Up); });
    addMenuAction(m_programListMenu, QStringLiteral("popmu_all_movedown"), QStringLiteral("下移该节目顺序"),
                  [this] { m_mover.move(ProgramOrderMover::Direction::Down); });
    addMenuAction(m_programListMenu, QStringLiteral("popmu_all_xls"), QStringLiteral("导出excel"),
                  [this] { m_allPrograms.grid()->exportRows(); });

    ListGrid *programs = m_allPrograms.grid();
    connect(programs, &ListGrid::cellClicked, this, [this] { runCommand([this] { grd_proglist_allCellClick(); }); });
    connect(programs, &ListGrid::rowDoubleClicked, this, [this] { programListDoubleClick(); });
}

void ProgramViews::addMenuAction(QMenu *menu, const QString &name, const QString &caption, const std::function<void()> &handler)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, [handler] { runCommand(handler); });
}

void ProgramViews::programListDoubleClick()
{
    if (m_hooks.commandsEnabled && !m_hooks.commandsEnabled())
        return;
    runCommand([this] { m_commands.TBEditProgramClick(); });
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
    for (const QStringList &display : ProgramDisplaysGrid::linkedDisplays(Database::local(), programId))
        linkedNames << display.value(1);
    const QList<ProgramTree::DisplayNode> nodes = m_tree.displayNodes();
    for (int i = 0; i < nodes.size(); ++i)
        m_tree.setDisplayChecked(i, false);
    for (int i = 0; i < nodes.size(); ++i)
        if (nodes[i].online && linkedNames.contains(nodes[i].name))
            m_tree.setDisplayChecked(i, true);
}

void ProgramViews::grd_proglist_allCellClick()
{
    const QString programId = m_allPrograms.currentProgramId();
    if (programId.isEmpty() || !m_hooks.lowerPageIndex)
        return;
    switch (m_hooks.lowerPageIndex()) {
    case kPreviewPage:
        if (m_hooks.showPreview)
            m_hooks.showPreview(programId.toInt());
        break;
    case kLinkedDisplaysPage:
        m_programDisplays.load(programId.toInt());
        break;
    default:
        break;
    }
}

void ProgramViews::runCommand(const std::function<void()> &command)
{
    try {
        command();
    } catch (const AppError &error) {
        DialogService::instance().showMessageBox(error.message(), DialogService::KindError, DialogService::Ok);
    }
}
