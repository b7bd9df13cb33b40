/*
 * Moves a program up or down the play order by swapping its PI_LineSpace with its neighbour's, one
 * step per round. Each round writes both programs to Tab_ProgramInfo and reloads the all-programs
 * grid, whose reload puts the cursor on row 0. It then finds the program again by PI_ID, so the
 * next swap starts from the program's new row.
 */
#include "programs/views/ProgramOrderMover.h"

#include "common/AppError.h"
#include "common/DialogService.h"
#include "data/Database.h"
#include "data/SqlStatement.h"
#include "gui/grid/GridUpdatesSuspended.h"
#include "programs/views/AllProgramsGrid.h"
#include "programs/views/PlayListOffer.h"

#include <QTableView>

namespace {

void setPlayOrder(const QString &programId, const QString &lineSpace)
{
    // Each swapped program is also marked 未上传 in Custom1.
    SqlStatement::execute(Database::local(),
                          QStringLiteral("UPDATE Tab_ProgramInfo SET Custom1=?,PI_LineSpace=? WHERE PI_ID=?"),
                          {QStringLiteral("未上传"), lineSpace.toInt(), programId.toInt()});
}

} // namespace

ProgramOrderMover::ProgramOrderMover(AllProgramsGrid &programs, PlayListOffer &offer)
    : m_programs(programs)
    , m_offer(offer)
{
}

void ProgramOrderMover::move(Direction direction)
{
    const QString programId = m_programs.currentProgramId();
    if (programId.isEmpty())
        return;
    const int count = AskMoveCount();
    // A negative count runs no swaps, but the play-list offer below still follows.
    if (count == 0)
        return;
    {
        // Repainting stays off through all rounds, so the in-between orders are not drawn.
        const GridUpdatesSuspended suspended(m_programs.grid()->view());
        for (int i = 0; i < count; ++i) {
            SwapPlayOrder(direction);
            m_programs.reload();
            SelectProgramRow(programId);
        }
    }
    m_offer.offer(true);
}

int ProgramOrderMover::AskMoveCount()
{
    const QString text = DialogService::instance().promptText(QStringLiteral("请输入移动次数"),
                                                              QStringLiteral("次数："), QStringLiteral("1"));
    if (text.isEmpty())
        return 0;
    bool ok = false;
    // Surrounding spaces are ignored. Text made only of spaces trims to empty, fails to parse and
    // throws.
    const int count = text.trimmed().toInt(&ok);
    if (!ok)
        throw AppError(QStringLiteral("'%1' 不是有效的整数").arg(text));
    return count;
}

void ProgramOrderMover::SwapPlayOrder(Direction direction)
{
    ListGrid &grid = *m_programs.grid();
    const int current = grid.currentRow();
    if (grid.rowCount() <= 1 || current < 0)
        return;
    // Down from row 2 pairs with row 3. Up from row 0 gives -1, and the method returns without a
    // change.
    const int neighbour = direction == Direction::Down ? current + 1 : current - 1;
    if (neighbour < 0 || neighbour >= grid.rowCount())
        return;
    grid.setCurrentRow(neighbour);
    GridTableModel &model = grid.model();
    const int lineSpaceColumn = model.fieldIndex(QStringLiteral("PI_LineSpace"));
    // If row 2 has order 5 and row 3 has order 6, moving down gives row 2's program 6 and row 3's
    // program 5. After the reload it sorts below its former neighbour.
    const QString a = model.text(current, lineSpaceColumn);
    const QString x = model.text(current, QStringLiteral("PI_ID"));
    const QString b = model.text(neighbour, lineSpaceColumn);
    const QString y = model.text(neighbour, QStringLiteral("PI_ID"));
    setPlayOrder(x, b);
    setPlayOrder(y, a);
    model.setText(neighbour, lineSpaceColumn, a);
    model.setText(current, lineSpaceColumn, b);
}

void ProgramOrderMover::SelectProgramRow(const QString &programId)
{
    ListGrid &grid = *m_programs.grid();
    // After a reload the current row is 0, so the search covers the whole grid. When the id is not
    // found, the current row stays as it was.
    for (int row = std::max(0, grid.currentRow()); row < grid.rowCount(); ++row) {
        if (grid.model().text(row, QStringLiteral("PI_ID")) == programId) {
            grid.setCurrentRow(row);
            return;
        }
    }
}
