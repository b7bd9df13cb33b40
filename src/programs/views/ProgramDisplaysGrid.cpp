#include "programs/views/ProgramDisplaysGrid.h"

#include "data/Database.h"
#include "data/SqlStatement.h"
#include "gui/grid/GridUpdatesSuspended.h"

#include <QTableView>

namespace {

const QList<GridColumn> kColumns = {
    {QStringLiteral("DI_ID"), QStringLiteral("屏编号"), 60, GridTotal::Count},
    {QStringLiteral("DI_Name"), QStringLiteral("屏名称"), 160},
    {QStringLiteral("DI_OffTime"), QStringLiteral("安装位置"), 160},
    {QStringLiteral("DI_IP"), QStringLiteral("GPRS号码"), 110},
};

} // namespace

ProgramDisplaysGrid::ProgramDisplaysGrid(QWidget *parent)
    : m_grid(new ListGrid(QStringLiteral("grd_program_leds"), parent))
{
    m_grid->setColumns(kColumns);
}

QList<QStringList> ProgramDisplaysGrid::linkedDisplays(const QSqlDatabase &db, int programId)
{
    SqlStatement statement(db, QStringLiteral(" SELECT distinct(Tab_DisplayInfo.DI_ID),Tab_DisplayInfo.DI_Name,Tab_DisplayInfo.DI_OffTime,"
                                              "Tab_DisplayInfo.DI_IP from "
                                              " (Tab_DisplayInfo INNER JOIN Tab_ProgramAttach ON Tab_DisplayInfo.DI_ID=Tab_ProgramAttach.DI_ID)"
                                              " Where Tab_ProgramAttach.PI_ID=?"));
    statement.bind(programId).exec();
    QList<QStringList> rows;
    while (statement.next())
        rows << QStringList{statement.value(0).toString(), statement.value(1).toString(), statement.value(2).toString(),
                            statement.value(3).toString()};
    return rows;
}

ProgramDisplaysGrid::~ProgramDisplaysGrid()
{
    delete m_grid.data();
}

void ProgramDisplaysGrid::load(int programId)
{
    const GridUpdatesSuspended suspended(m_grid->view());
    m_grid->model().clear();
    m_grid->model().setRows(linkedDisplays(Database::local(), programId));
    m_grid->setCurrentRow(0);
}

QStringList ProgramDisplaysGrid::displayIds() const
{
    QStringList ids;
    for (int row = 0; row < m_grid->rowCount(); ++row)
        ids << m_grid->model().text(row, 0);
    return ids;
}
