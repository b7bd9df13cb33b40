/*
 * Lists the recycle bin's programs in a multi-select grid, and restores one, restores all, or
 * erases the selected ones for good through RecycleBin. Every action runs through runOperation,
 * which wraps it in CommandGuard and hides the progress bar however it ends. The restores refill
 * the whole grid from the bin afterwards, while erasing removes rows one at a time. The columns
 * pair RecycleBin::listedColumns with fixed captions, widths and content types by position.
 */
#include "browsers/ui/Tfrm_program_crash.h"

#include "browsers/recycle/RecycleBin.h"
#include "browsers/ui/BrowserStatusBar.h"
#include "browsers/ui/BrowserWindowFrame.h"
#include "common/DialogService.h"
#include "common/Notices.h"
#include "gui/dialogs/CommandGuard.h"
#include "gui/dialogs/WaitCursor.h"
#include "gui/grid/ListGrid.h"

#include <QScopeGuard>
#include <QToolBar>

namespace {

// The column whose text holds a row's program id; it is turned into an int before it reaches the
// bin.
const QString kIdField = QStringLiteral("PI_ID");

QList<GridColumn> listColumns()
{
    const QStringList captions{
        QStringLiteral("编号"),     QStringLiteral("节目名称"), QStringLiteral("保存时间"), QStringLiteral("节目号"),
        QStringLiteral("播放顺序"), QStringLiteral("开始日期"), QStringLiteral("结束日期"), QStringLiteral("是否发送"),
    };
    const QList<int> widths{50, 180, 140, 60, 70, 90, 90, 70};
    using C = GridContent;
    const QList<GridContent> contents{C::Number, C::Text, C::DateTime, C::Number, C::Number, C::Date, C::Date, C::Text};
    QList<GridColumn> columns;
    const QStringList &fields = RecycleBin::listedColumns();
    // The loop runs over the bin's fields and indexes the eight-entry lists by position, so
    // listedColumns may not have more than eight fields.
    for (int i = 0; i < fields.size(); ++i)
        columns << GridColumn{fields[i], captions[i], widths[i], i == 1 ? GridTotal::Count : GridTotal::None,
                              contents[i]};
    return columns;
}

const QString kSelectFirst = QStringLiteral("请先选中节目，再操作!");
const QString kRestored = QStringLiteral("恢复完成！");

} // namespace

Tfrm_program_crash::Tfrm_program_crash(QWidget *parent)
    : QDialog(parent)
    , m_bin(std::make_unique<RecycleBin>())
    , m_grid(new ListGrid(QStringLiteral("grd_proglist_crash"), this))
    , m_status(new BrowserStatusBar(QStringLiteral("st_info"), this))
{
    setObjectName(QStringLiteral("frm_program_crash"));
    setWindowTitle(QStringLiteral("节目回收站"));
    resize(800, 500);

    m_grid->setColumns(listColumns());
    m_grid->setMultiSelection(true);
    m_grid->setLayoutFileName(QStringLiteral("grd_proglist_crash.txt"));
    // A missing or foreign layout file leaves the built-in layout.
    m_grid->loadLayout();

    BrowserWindowFrame::arrange(this, buildToolBar(), m_grid, m_status);
}

Tfrm_program_crash::~Tfrm_program_crash() = default;

QToolBar *Tfrm_program_crash::buildToolBar()
{
    QToolBar *toolBar = BrowserWindowFrame::newToolBar(this);
    QAction *erase = toolBar->addAction(QStringLiteral("彻底删除"), this, &Tfrm_program_crash::tbtn_deleteClick);
    erase->setObjectName(QStringLiteral("tbtn_delete"));
    erase->setToolTip(QStringLiteral("删除记录"));
    toolBar->addAction(QStringLiteral("恢复选中节目"), this, &Tfrm_program_crash::tbtn_restoreClick)
        ->setObjectName(QStringLiteral("tbtn_restore"));
    toolBar->addAction(QStringLiteral("恢复全部"), this, &Tfrm_program_crash::tbtn_restoreallClick)
        ->setObjectName(QStringLiteral("tbtn_restoreall"));
    BrowserWindowFrame::addExitButton(toolBar, this);
    return toolBar;
}

void Tfrm_program_crash::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each show reloads the list from the bin under the guard.
    FillList();
}

void Tfrm_program_crash::FillList()
{
    runOperation([this] { fillRows(); });
}

void Tfrm_program_crash::fillRows()
{
    const WaitCursor wait;
    // Emptied first, so that a select that fails leaves no stale rows to act on.
    m_grid->model().clear();
    QList<QStringList> rows;
    for (const RecycledProgram &program : m_bin->programs())
        rows << program.values;
    m_grid->model().setRows(std::move(rows));
    // The first program becomes the current row, which tbtn_restoreClick acts on.
    m_grid->setCurrentRow(0);
}

void Tfrm_program_crash::tbtn_restoreClick()
{
    // When the grid is empty or has no current row, this shows 请先选中节目 and stops.
    if (!requireRows())
        return;
    runOperation([this] {
        // Only the current row is restored, even though the grid allows several rows to be
        // selected.
        const QString id = m_grid->currentText(kIdField);
        {
            const WaitCursor wait;
            m_bin->restore(id.toInt());
        }
        // The refill makes the list match the bin after the restore.
        fillRows();
        ShowInformationBox(kRestored);
        m_status->setMessage(QString());
    });
}

void Tfrm_program_crash::tbtn_restoreallClick()
{
    // With an empty list this returns without any notice.
    if (m_grid->rowCount() == 0)
        return;
    runOperation([this] {
        {
            const WaitCursor wait;
            // The maximum is the row count, and each restored row adds one; five rows run the bar
            // from 0 to 5.
            m_status->showProgress(m_grid->rowCount());
            for (int row = 0; row < m_grid->rowCount(); ++row) {
                // Rows are read by index while the grid is left untouched; it is only refilled
                // after the loop.
                m_bin->restore(m_grid->model().text(row, kIdField).toInt());
                m_status->advanceProgress();
            }
        }
        fillRows();
        ShowInformationBox(kRestored);
        m_status->hideProgress();
        m_status->setMessage(QString());
    });
}

void Tfrm_program_crash::tbtn_deleteClick()
{
    // Only an empty grid is turned away here. If there are rows but none is selected, ids stays
    // empty and a confirmed erase removes nothing.
    if (m_grid->rowCount() == 0) {
        ShowInformationBox(kSelectFirst);
        return;
    }
    // The ids are collected before any removal, because removing a row shifts the indexes of the
    // rows after it.
    QStringList ids;
    for (int row : m_grid->selectedRows())
        ids << m_grid->model().text(row, kIdField);
    // The bar appears before the confirmation, so a cancel has to hide it again.
    m_status->showProgress(static_cast<int>(ids.size()));
    const int answer =
        DialogService::instance().messageBox(QStringLiteral("信息"), QStringLiteral("是否真的要彻底删除所选记录?"),
                                             DialogService::Icon::Warning, DialogService::Ok | DialogService::Cancel);
    if (answer != DialogService::Ok) {
        m_status->hideProgress();
        return;
    }
    runOperation([this, ids] {
        const WaitCursor wait;
        for (const QString &id : ids) {
            // Each id's row is looked up again because earlier removals shift rows. For example,
            // with ids at rows 1 and 3, the second id is found at row 2 once the first row is
            // gone.
            const int row = rowOfProgram(id);
            m_grid->setCurrentRow(row);
            // The bin erases first, so if it throws, the row stays in the list and the progress
            // stops there.
            m_bin->erase(id.toInt());
            m_grid->model().removeRowAt(row);
            m_status->advanceProgress();
        }
        m_status->hideProgress();
    });
}

void Tfrm_program_crash::runOperation(const std::function<void()> &operation)
{
    CommandGuard::run([this, &operation] {
        // The scope guard hides the bar whether operation returns or throws, before CommandGuard
        // receives the exception.
        const auto hideProgress = qScopeGuard([this] { m_status->hideProgress(); });
        operation();
    });
}

bool Tfrm_program_crash::requireRows() const
{
    // A current row below zero means none is set.
    if (m_grid->rowCount() > 0 && m_grid->currentRow() >= 0)
        return true;
    ShowInformationBox(kSelectFirst);
    return false;
}

// Searches the grid line by line for the id and returns -1 when no row holds it.
int Tfrm_program_crash::rowOfProgram(const QString &programId) const
{
    for (int row = 0; row < m_grid->rowCount(); ++row)
        if (m_grid->model().text(row, kIdField) == programId)
            return row;
    return -1;
}
