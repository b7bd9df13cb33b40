/*
 * Runs the task table's statements on one connection: it reads and inserts task rows, lists and
 * counts a display's programs still to be submitted, marks receipts, counts rows and clears the
 * table. Statements run again and again are taken from m_rowStatements by their text. Selects
 * taken from there call finish, so the reused query drops its results before its next run. An
 * insert is skipped when a row with the same display, program, code and caption already exists.
 * The check is made against a DisplayRows key set, which each insert extends.
 */
#include "transmission/tasks/TaskTable.h"

#include "data/SqlStatement.h"
#include "transmission/tasks/TaskWords.h"

namespace {

// The linked programs of a display still to be submitted. Only the two columns a task row needs
// are read: the producer runs this for every selected display, and every column read costs on
// every row (the program's page image and document among them).
const QString kProgramsToSubmit = QStringLiteral(
    "FROM ((Tab_ProgramAttach INNER JOIN Tab_ProgramInfo ON Tab_ProgramAttach.PI_ID=Tab_ProgramInfo.PI_ID) INNER JOIN "
    "Tab_DisplayInfo ON Tab_ProgramAttach.DI_ID=Tab_DisplayInfo.DI_ID) Where Tab_DisplayInfo.DI_ID=? AND "
    "Tab_ProgramInfo.Custom2<>? AND Tab_ProgramAttach.PA_SubmitState<>?");
const QString kProgramsSelect =
    QStringLiteral("SELECT Tab_ProgramInfo.PI_ID,Tab_ProgramInfo.PI_Matter %1 ORDER BY Tab_ProgramInfo.PI_LineSpace")
        .arg(kProgramsToSubmit);
const QString kProgramsCount = QStringLiteral("SELECT COUNT(*) %1").arg(kProgramsToSubmit);

const QString kTable = QStringLiteral("TabTasklist");
const QStringList kInsertColumns{"CMDID",     "DI_ID",     "PI_ID",       "PI_CMD",    "DI_GPRSNum",  "DI_Name",
                                 "PI_Matter", "PI_CMDSTR", "SubmitState", "SendState", "TL_Operator", "TL_Desk"};

} // namespace

// m_db is declared first, so it copies db before db is moved into m_rowStatements; reordering the
// fields would copy a moved-from db.
TaskTable::TaskTable(QSqlDatabase db)
    : m_db(db)
    , m_rowStatements(std::move(db))
{
}

bool TaskTable::DisplayRows::contains(const TaskRow &row) const
{
    // The key leaves out the display because a DisplayRows holds the rows of a single display, so
    // sets of different displays must not be mixed.
    return m_keys.count({row.programId, row.cmd, row.cmdStr}) > 0;
}

void TaskTable::DisplayRows::add(const TaskRow &row)
{
    m_keys.insert({row.programId, row.cmd, row.cmdStr});
}

TaskTable::DisplayRows TaskTable::RowsOf(int displayId) const
{
    SqlStatement &select =
        m_rowStatements.get(QStringLiteral("SELECT PI_ID,PI_CMD,PI_CMDSTR FROM TabTasklist WHERE DI_ID=?"));
    select.bind(displayId).exec();
    DisplayRows rows;
    // Only the three key columns are read; the other TaskRow fields stay blank because contains
    // and add ignore them.
    while (select.next())
        rows.add({0, displayId, select.value(2).toString(), QString(), QString(), QString(), select.value(1).toInt(),
                  select.value(0).toInt()});
    select.query().finish();
    return rows;
}

bool TaskTable::InsertTask(const TaskRow &row, QString *existsLine) const
{
    // This overload reads the display's rows anew on each call; a producer queuing many rows for
    // one display calls RowsOf once and uses the other overload.
    DisplayRows known = RowsOf(row.displayId);
    return InsertTask(row, known, existsLine);
}

bool TaskTable::InsertTask(const TaskRow &row, DisplayRows &known, QString *existsLine) const
{
    if (known.contains(row)) {
        if (existsLine)
            *existsLine = equalRowLine(row);
        return false;
    }
    m_rowStatements.get(RowInserter::statementText(kTable, kInsertColumns, 1)).bindAll(insertValues(row)).exec();
    // The new row joins known, so a second equal row in the same batch is refused without reading
    // the table again.
    known.add(row);
    return true;
}

QString TaskTable::equalRowLine(const TaskRow &row)
{
    // For display 7, program 12, code 3 and caption it's, this gives 已存在:DI_ID=7 AND PI_ID=12 AND
    // PI_CMD=3 AND PI_CMDSTR='it''s'.
    return QStringLiteral("已存在:DI_ID=%1 AND PI_ID=%2 AND PI_CMD=%3 AND PI_CMDSTR=%4")
        .arg(row.displayId)
        .arg(row.programId)
        .arg(row.cmd)
        .arg(quoted(row.cmdStr));
}

RowInserter TaskTable::rowInserter(const QSqlDatabase &db)
{
    return RowInserter(db, kTable, kInsertColumns);
}

QVariantList TaskTable::insertValues(const TaskRow &row)
{
    // The order must match kInsertColumns position by position; every new row starts as not
    // submitted and not received.
    return {row.cmdId,
            row.displayId,
            row.programId,
            row.cmd,
            row.gprsNumber,
            row.displayName,
            row.matter,
            row.cmdStr,
            TaskWords::kNotSubmitted,
            TaskWords::kNotReceived,
            row.operatorName,
            row.desk};
}

std::vector<TaskTable::PendingProgram> TaskTable::ProgramsToSubmit(int displayId) const
{
    SqlStatement &select = m_rowStatements.get(kProgramsSelect);
    // Values are bound in placeholder order: the display, then the recycle-bin word Custom2 must
    // differ from, then the submitted word the link's state must differ from.
    select.bind(displayId).bind(TaskWords::kRecycleBin).bind(TaskWords::kSubmitted).exec();
    std::vector<PendingProgram> programs;
    while (select.next())
        programs.push_back({select.intValue(QStringLiteral("PI_ID")), select.textValue(QStringLiteral("PI_Matter"))});
    select.query().finish();
    return programs;
}

int TaskTable::ProgramsToSubmitCount(int displayId) const
{
    // The count uses the same condition as kProgramsSelect through kProgramsToSubmit, so it
    // matches the list while the rows do not change between the two calls.
    return m_rowStatements.get(kProgramsCount)
        .bind(displayId)
        .bind(TaskWords::kRecycleBin)
        .bind(TaskWords::kSubmitted)
        .firstInteger();
}

void TaskTable::ClearAll() const
{
    SqlStatement::execute(m_db, QStringLiteral("DELETE FROM TabTasklist"));
}

void TaskTable::MarkReceived(int cmdId) const
{
    // Numbers are reused after 3000: a waiting row may carry the number of an old receipt.
    SqlStatement::execute(
        m_db, QStringLiteral("UPDATE TabTasklist SET SendState=?,SubmitState=? WHERE CMDID=? AND SubmitState=?"),
        {TaskWords::kReceived, TaskWords::kSubmitted, cmdId, TaskWords::kSubmitted});
}

int TaskTable::RowCount() const
{
    SqlStatement count(m_db, QStringLiteral("SELECT COUNT(*) FROM TabTasklist"));
    count.exec();
    // A query that returns no row reads as 0.
    return count.next() ? count.value(0).toInt() : 0;
}

QString TaskTable::quoted(const QString &text)
{
    // Each apostrophe is doubled as in SQL literals, so it's becomes 'it''s' and the logged text
    // stays unambiguous.
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}
