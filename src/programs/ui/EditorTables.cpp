/*
 * Carries out the Table menu on the editor's text at the caret, through TableOperations and the
 * shared insert and split dialogs.
 */
#include "programs/ui/EditorTables.h"

#include "programs/ui/LedTextEdit.h"
#include "programs/ui/TableOperations.h"
#include "programs/ui/TfrmGridSplit.h"
#include "programs/ui/TfrmInsertGrid.h"

#include <QAction>

EditorTables::EditorTables(const EditorControls &controls)
    : m_c(controls)
{
}

void EditorTables::insertTable(int programWidth)
{
    TfrmInsertGrid &dialog = TfrmInsertGrid::instance();
    dialog.setTarget(m_c.REdit, programWidth);
    dialog.exec();
    // Clearing the target after exec leaves the shared dialog without a pointer to this editor.
    dialog.setTarget(nullptr, 0);
}

void EditorTables::menuShown()
{
    const TableOperations table(m_c.REdit->textCursor());
    for (QAction *action : m_c.cellItems)
        action->setEnabled(table.hasCellSelection());
    m_c.mu_merge->setEnabled(table.canMerge());
}

bool EditorTables::operate(int tag)
{
    TableOperations table(m_c.REdit->textCursor());
    if (m_c.REdit->isReadOnly() || !table.table())
        return false;
    // The undo kind is set before any change, so the whole operation is recorded as one item
    // modification.
    m_c.REdit->history().setNextKind(UndoHistory::Kind::ModifyItem);
    if (tag != TableOperations::SplitCells) {
        table.run(tag);
        return true;
    }
    TfrmGridSplit &dialog = TfrmGridSplit::instance();
    dialog.prepare();
    // A cancelled split leaves the document unchanged, so it returns false.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (dialog.splitColumns())
        table.splitIntoColumns(dialog.columns());
    else
        table.splitIntoRows(dialog.rows());
    return true;
}
