/*
 * Carries out the program toolbar, menu and tree commands against the local database and the
 * program views. Add and edit build a ProgramEditRequest and hand it to the openEditor hook, which
 * returns only after the modal editor closes; both then reload the all-programs grid. Deleting
 * from the list moves a program to the recycle bin, while the clearing commands delete rows from
 * Tab_ProgramInfo and Tab_ProgramAttach outright, under the process-wide database write lock.
 * Status text and log rows go through hooks that do nothing when unset.
 */
#include "programs/views/ProgramCommands.h"

#include "common/AppError.h"
#include "common/DialogService.h"
#include "common/Notices.h"
#include "common/ProcessState.h"
#include "data/Database.h"
#include "data/SqlStatement.h"
#include "gui/grid/GridUpdatesSuspended.h"
#include "programs/ProgramTable.h"
#include "programs/views/AllProgramsGrid.h"
#include "programs/views/PlayListOffer.h"
#include "programs/views/ProgramDisplaysGrid.h"
#include "programs/views/ProgramTree.h"

#include <QCoreApplication>
#include <QTableView>

#include <mutex>
#include <optional>

namespace {

// Returns the first node in tree order that is checked or highlighted. Its id decides the new
// program's page size, and its name goes to the log.
std::optional<ProgramTree::DisplayNode> firstSelectedDisplay(const ProgramTree &tree)
{
    for (const ProgramTree::DisplayNode &node : tree.displayNodes())
        if (node.checked || node.highlighted)
            return node;
    return std::nullopt;
}

bool confirmed(const QString &text)
{
    return DialogService::instance().showMessageBox(text, DialogService::KindConfirm,
                                                    DialogService::Yes | DialogService::No)
        == DialogService::Yes;
}

} // namespace

ProgramCommands::ProgramCommands(AllProgramsGrid &programs, ProgramDisplaysGrid &displays, ProgramTree &tree,
                                 PlayListOffer &offer, const ProgramViewHooks &hooks)
    : m_programs(programs)
    , m_displays(displays)
    , m_tree(tree)
    , m_offer(offer)
    , m_hooks(hooks)
{
}

void ProgramCommands::TBAddProgramClick()
{
    if (ProgramTable::full()) {
        ShowInformationBox(ProgramTable::fullMessage());
        return;
    }
    const ProgramTree::Highlighted highlighted = m_tree.highlighted();
    // A highlighted display is also checked, so it counts as selected even when the operator only
    // clicked it.
    if (highlighted.kind == ProgramTree::NodeKind::Display) {
        const QList<ProgramTree::DisplayNode> nodes = m_tree.displayNodes();
        for (int i = 0; i < nodes.size(); ++i)
            if (nodes[i].highlighted)
                m_tree.setDisplayChecked(i, true);
    }
    const std::optional<ProgramTree::DisplayNode> target = firstSelectedDisplay(m_tree);
    if (!target) {
        ShowHintBox(QStringLiteral("制作节目至少要选中一块显示屏，请确认！"));
        return;
    }
    ProgramEditRequest request;
    // When the display has no stored page, the request keeps width and height 0.
    if (const std::optional<QSize> page = ProgramTable::programPageOf(target->id)) {
        request.width = page->width();
        request.height = page->height();
    }
    if (m_hooks.openEditor)
        m_hooks.openEditor(request);
    m_programs.reload();
    userLog(target->name, QStringLiteral("增加节目"));
}

void ProgramCommands::TBEditProgramClick()
{
    const ListGrid &grid = *m_programs.grid();
    if (grid.currentRow() < 0) {
        ShowInformationBox(QStringLiteral("请先选中要编辑的节目，再点击[编辑]"));
        return;
    }
    ProgramEditRequest request;
    request.newProgram = false;
    // The request is filled from the current row's texts; a non-numeric text becomes 0 through
    // toInt.
    request.programId = grid.currentText(QStringLiteral("PI_ID")).toInt();
    request.name = grid.currentText(QStringLiteral("PI_Matter")).trimmed();
    request.width = grid.currentText(QStringLiteral("PI_Width")).toInt();
    request.height = grid.currentText(QStringLiteral("PI_Height")).toInt();
    {
        // The linked-displays grid is refilled for this program, and its DI_ID column becomes the
        // request's linked displays. Repainting is held off until the block ends.
        const GridUpdatesSuspended suspended(m_displays.grid()->view());
        m_displays.load(request.programId);
        request.linkedDisplays = m_displays.displayIds();
    }
    if (m_hooks.openEditor)
        m_hooks.openEditor(request);
    userLog(QString(), QStringLiteral("编辑节目"));
    m_programs.reload();
}

void ProgramCommands::TBDelProgramClick()
{
    ListGrid &grid = *m_programs.grid();
    const int row = grid.currentRow();
    if (row < 0) {
        ShowInformationBox(QStringLiteral("请先选中要删除的节目，再点击[删除]"));
        return;
    }
    const QString programId = grid.currentText(QStringLiteral("PI_ID"));
    // Lets pending events, such as a repaint, run before the database work starts.
    QCoreApplication::processEvents();
    try {
        ProgramTable::moveToRecycleBin(programId.toInt());
        ShowInformationBox(QStringLiteral("节目删除成功！"));
        status(QStringLiteral("节目删除成功！"));
    } catch (const AppError &error) {
        status(QStringLiteral("节目删除失败:") + error.message());
        ShowInformationBox(QStringLiteral("节目删除失败！"));
    }
    // The row is taken out of the model after either outcome, and the reload at the end then
    // rebuilds the list from the database.
    grid.model().removeRowAt(row);
    userLog(QString(), QStringLiteral("删除节目:") + programId);
    // true: all online displays are checked before the play-list update is sent.
    m_offer.offer(true);
    m_programs.reload();
}

void ProgramCommands::mu_program_delallClick()
{
    // Both prompts must be answered Yes; the || stops at the first No.
    if (!confirmed(QStringLiteral("请确认删除所有屏－所有节目？此操作不可恢复！"))
        || !confirmed(QStringLiteral("请再次确认删除所有屏－所有节目？此操作不可恢复！")))
        return;
    const std::lock_guard lock(ProcessState::instance().databaseWriteLock);
    SqlStatement::execute(Database::local(), QStringLiteral("delete FROM Tab_ProgramInfo"));
    SqlStatement::execute(Database::local(), QStringLiteral("delete FROM Tab_ProgramAttach"));
}

void ProgramCommands::pop_program_deleClick()
{
    const ProgramTree::Highlighted highlighted = m_tree.highlighted();
    if (highlighted.kind == ProgramTree::NodeKind::Display)
        deleteProgramsOfDisplay(highlighted.id);
}

void ProgramCommands::pop_program_delete_groupClick()
{
    if (m_tree.highlighted().kind != ProgramTree::NodeKind::Group)
        return;
    for (int displayId : m_tree.displaysOfHighlightedGroup())
        deleteProgramsOfDisplay(displayId);
}

void ProgramCommands::deleteProgramsOfDisplay(int displayId)
{
    try {
        const QSqlDatabase db = Database::local();
        QList<int> programIds;
        // Program ids are read completely before the write lock is taken and any row is deleted.
        SqlStatement links(db, QStringLiteral("SELECT * FROM Tab_ProgramAttach where DI_ID=?"));
        links.bind(displayId).exec();
        while (links.next())
            programIds << links.intValue(QStringLiteral("PI_ID"));
        const std::lock_guard lock(ProcessState::instance().databaseWriteLock);
        for (int programId : programIds) {
            SqlStatement::execute(db, QStringLiteral("Delete From Tab_ProgramAttach where PI_ID=? and DI_ID=?"),
                                  {programId, displayId});
            // A program still linked to another display is kept. With program 7 linked to displays
            // 1 and 2, clearing display 1 removes only the link (7, 1), and program 7 survives.
            if (!SqlStatement::exists(db, QStringLiteral("SELECT * FROM Tab_ProgramAttach WHERE PI_ID=?"), {programId}))
                SqlStatement::execute(db, QStringLiteral("Delete From Tab_ProgramInfo where PI_ID=?"), {programId});
        }
        status(QStringLiteral("节目删除成功！"));
    } catch (const AppError &error) {
        status(QStringLiteral("节目删除失败:") + error.message());
    }
}

void ProgramCommands::status(const QString &text) const
{
    if (m_hooks.showStatus)
        m_hooks.showStatus(text);
}

void ProgramCommands::userLog(const QString &subject, const QString &operation) const
{
    if (m_hooks.writeUserLog)
        m_hooks.writeUserLog(subject, operation);
}
