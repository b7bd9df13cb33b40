/*
 * Shows the displays linked to one program through Tab_ProgramAttach. load remembers the program
 * id so that reload can repeat the query. The id and name lists are read back from the grid's own
 * cells.
 */
#include "programs/views/ProgramDisplaysGrid.h"

#include "data/Database.h"
#include "data/SqlStatement.h"
#include "gui/grid/GridUpdatesSuspended.h"

#include <QTableView>

namespace {

const QList<GridColumn> kColumns = {
    {QStringLiteral("DI_ID"), QStringLiteral("屏编号"), 60, GridTotal::Count, GridContent::Number},
    {QStringLiteral("DI_Name"), QStringLiteral("屏名称"), 160},
    {QStringLiteral("DI_OffTime"), QStringLiteral("安装位置"), 160},
    {QStringLiteral("DI_IP"), QStringLiteral("GPRS号码"), 110},
};

} // namespace

ProgramDisplaysGrid::ProgramDisplaysGrid(QWidget *parent)
    : m_grid(QStringLiteral("grd_program_leds"), parent)
{
    grid()->setColumns(kColumns);
}

QList<QStringList> ProgramDisplaysGrid::linkedDisplays(const QSqlDatabase &db, int programId)
{
    // Columns are selected in the order of kColumns, so each returned row fits the grid as it is.
    // distinct lists a display linked twice only once.
    SqlStatement statement(
        db,
        QStringLiteral(
            " SELECT distinct(Tab_DisplayInfo.DI_ID),Tab_DisplayInfo.DI_Name,Tab_DisplayInfo.DI_OffTime,"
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

void ProgramDisplaysGrid::load(int programId)
{
    const GridUpdatesSuspended suspended(grid()->view());
    grid()->model().clear();
    grid()->model().setRows(linkedDisplays(Database::local(), programId));
    grid()->setCurrentRow(0);
    // Stored only after the query succeeded, so a load that throws leaves reload pointing at the
    // previous program.
    m_programId = programId;
}

void ProgramDisplaysGrid::reload()
{
    if (m_programId >= 0)
        load(m_programId);
}

QStringList ProgramDisplaysGrid::displayIds() const
{
    return column(0);
}

QStringList ProgramDisplaysGrid::displayNames() const
{
    return column(1);
}

QStringList ProgramDisplaysGrid::column(int index) const
{
    QStringList texts;
    // Reads the model's texts, so the lists give what the grid holds now, not what the database
    // holds.
    for (int row = 0; row < grid()->rowCount(); ++row)
        texts << grid()->model().text(row, index);
    return texts;
}
