/*
 * Builds the "当前任务" page: a ListGrid over TabTasklist with fixed columns, sorted by rid, with the
 * page's own context menu added to the grid's. The owner loads the saved layout once after
 * construction and then calls RefreshTaskGrid whenever tasks change. setUpdatesSuspended turns
 * that refresh into a no-op and stops the grid painting until the flag is cleared.
 */
#include "transmission/ui/TaskListPage.h"

#include "data/Database.h"
#include "gui/dialogs/WaitCursor.h"
#include "gui/grid/ListGrid.h"

#include <QMenu>
#include <QVBoxLayout>

namespace {

// Each entry gives the field name, its heading and a width, and where given the footer total and
// how cells are shown; only rid has a total, a row count.
const QList<GridColumn> kColumns = {
    {QStringLiteral("rid"), QStringLiteral("序号"), 50, GridTotal::Count, GridContent::Number},
    {QStringLiteral("CMDID"), QStringLiteral("流水号"), 60, GridTotal::None, GridContent::Number},
    {QStringLiteral("DI_Name"), QStringLiteral("显示屏名称"), 140},
    {QStringLiteral("DI_GPRSNum"), QStringLiteral("GPRS编号"), 100},
    {QStringLiteral("PI_CMDSTR"), QStringLiteral("命令"), 110},
    {QStringLiteral("PI_Matter"), QStringLiteral("内容"), 160},
    {QStringLiteral("SubmitState"), QStringLiteral("提交状态"), 70},
    {QStringLiteral("SendState"), QStringLiteral("接收状态"), 70},
    {QStringLiteral("SendDate"), QStringLiteral("提交时间"), 130, GridTotal::None, GridContent::DateTime},
    {QStringLiteral("TL_Operator"), QStringLiteral("操作员"), 70},
    {QStringLiteral("TL_Desk"), QStringLiteral("席位"), 90},
};

} // namespace

TaskListPage::TaskListPage(QWidget *parent)
    : QWidget(parent)
    , m_grid(new ListGrid(QStringLiteral("grd_tasklist"), this))
    , m_menu(new QMenu(this))
    , m_clearAll(m_menu->addAction(QStringLiteral("清空全部任务")))
{
    setObjectName(QStringLiteral("TabSheet2"));
    m_menu->setObjectName(QStringLiteral("popmenu_tasklist"));
    m_clearAll->setObjectName(QStringLiteral("popmu_clearalltask"));
    m_grid->setColumns(kColumns);
    // The 序号 column numbers the rows already.
    m_grid->setRowNumbersVisible(false);
    m_grid->setLayoutFileName(QStringLiteral("grd_tasklist_sel.txt"));
    // $Columns, $Wherestr and $Orderby are placeholders that the grid's statement fills in; the
    // order set next sorts rows by rid.
    m_grid->statement().setTemplate(QStringLiteral("SELECT $Columns FROM TabTasklist $Wherestr $Orderby"));
    m_grid->statement().setOrderBy(QStringLiteral("rid"));
    m_grid->extendContextMenu(m_menu);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
}

QString TaskListPage::loadLayout()
{
    return m_grid->loadLayout();
}

void TaskListPage::setUpdatesSuspended(bool suspended)
{
    m_suspended = suspended;
    // Painting is disabled for as long as the flag is set and enabled again when it is cleared.
    m_grid->setUpdatesEnabled(!suspended);
}

void TaskListPage::RefreshTaskGrid()
{
    if (m_suspended)
        return;
    // The wait cursor lasts until the function returns, including when refresh throws.
    const WaitCursor cursor;
    m_grid->refresh(Database::local());
}
