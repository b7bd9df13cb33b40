/*
 * Fills the all-programs list from the active-programs query, copying each field's value as text
 * in the column order of kColumns. It also colours the end-date cells. The cell brush is installed
 * once in the constructor and is asked per cell with that cell's current text, so reload needs no
 * colouring step of its own.
 */
#include "programs/views/AllProgramsGrid.h"

#include "common/Clock.h"
#include "common/TextFormat.h"
#include "data/Database.h"
#include "data/SqlStatement.h"
#include "programs/ProgramTable.h"

#include <QSqlRecord>

namespace {

// Per column: field name, caption, width, and optionally a total and a content type. reload reads
// the query's fields in exactly this order.
const QList<GridColumn> kColumns = {
    {QStringLiteral("PI_ID"), QStringLiteral("节目编号"), 60, GridTotal::Count, GridContent::Number},
    {QStringLiteral("PI_Matter"), QStringLiteral("节目名称"), 160},
    {QStringLiteral("PI_DateTime"), QStringLiteral("保存时间"), 130, GridTotal::None, GridContent::DateTime},
    {QStringLiteral("PI_Single"), QStringLiteral("节目号"), 55, GridTotal::None, GridContent::Number},
    {QStringLiteral("PI_LineSpace"), QStringLiteral("播放顺序"), 60, GridTotal::None, GridContent::Number},
    {QStringLiteral("PI_Height"), QStringLiteral("高度"), 45, GridTotal::None, GridContent::Number},
    {QStringLiteral("PI_Width"), QStringLiteral("宽度"), 45, GridTotal::None, GridContent::Number},
    {QStringLiteral("StartDate"), QStringLiteral("开始日期"), 85, GridTotal::None, GridContent::Date},
    {QStringLiteral("EndDate"), QStringLiteral("结束日期"), 85, GridTotal::None, GridContent::Date},
    {QStringLiteral("IsSend"), QStringLiteral("发送"), 50},
};

// An end date today or earlier is over (grey); one within the next three days ends soon (red).
// Dates are compared as "yyyy-MM-dd" texts.
QBrush endDateBrush(const QString &endDate)
{
    const QDate today = Clock::today();
    if (endDate <= TextFormat::date(today))
        return QBrush(Qt::gray);
    // addDays(3) with a strict comparison makes tomorrow and the day after red, while an end date
    // three days ahead gets no colour.
    if (endDate < TextFormat::date(today.addDays(3)))
        return QBrush(Qt::red);
    return {};
}

} // namespace

AllProgramsGrid::AllProgramsGrid(QWidget *parent)
    : m_grid(QStringLiteral("grd_proglist_all"), parent)
{
    grid()->setColumns(kColumns);
    // The index is looked up after setColumns, since the field must already be a column. The
    // lambda keeps this index, so every other column gets the default brush.
    const int endDateColumn = grid()->model().fieldIndex(QStringLiteral("EndDate"));
    grid()->model().setCellBrush([endDateColumn](const GridTableModel &model, int row, int column) {
        return column == endDateColumn ? endDateBrush(model.text(row, column)) : QBrush();
    });
}

void AllProgramsGrid::reload()
{
    grid()->model().clear();
    ActiveProgramsQuery programs;
    SqlStatement &statement = programs.statement();
    const QSqlRecord record = statement.query().record();
    QList<int> sources;
    // Query fields are found by name, so the order of fields in the query need not match the
    // grid's.
    for (const GridColumn &column : kColumns)
        sources << record.indexOf(column.field);
    QList<QStringList> rows;
    while (statement.next()) {
        QStringList row;
        row.reserve(sources.size());
        for (int source : sources)
            row << statement.value(source).toString();
        rows << row;
    }
    grid()->model().setRows(std::move(rows));
    grid()->setCurrentRow(0);
}

QString AllProgramsGrid::currentProgramId() const
{
    return grid()->currentText(QStringLiteral("PI_ID"));
}
