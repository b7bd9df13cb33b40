/*
 * Collects one command's task rows: each add takes the next transaction number, checks the
 * display's known rows for an equal one, and either batches an insert, re-arms the existing row or
 * records a refusal. Batched inserts are flushed before the display's rows are reread or a row is
 * re-armed, so reads see them. commit writes the rest, the history and the next number, then
 * commits.
 */
#include "transmission/tasks/CommandRows.h"

#include "common/Clock.h"
#include "common/TextFormat.h"
#include "data/Parameters.h"
#include "data/SqlStatement.h"
#include "data/Transaction.h"
#include "transmission/tasks/TaskWords.h"
#include "users/Requester.h"

CommandRows::CommandRows(const QSqlDatabase &db, int firstNumber, Log equalRowLine, EqualRows equalRows)
    : m_db(db)
    , m_tasks(db)
    , m_newTasks(TaskTable::rowInserter(db))
    , m_history(db)
    , m_equalRowLine(std::move(equalRowLine))
    , m_equalRows(equalRows)
    , m_operator(Requester::operatorName())
    , m_desk(Requester::desk())
    , m_now(TextFormat::dateTime(Clock::now()))
    , m_next(firstNumber)
{
}

TaskRow CommandRows::newRow(const DisplaySelection::Display &display, const QString &cmdStr, const QString &matter,
                            int cmd, int programId)
{
    // The number is used even for a refused row: starting at 100 with three rows, one refused,
    // they get 100 to 102 and 103 becomes MaxTransNo.
    return {m_next++, display.id, cmdStr, matter, display.name, display.gprsNumber, cmd, programId, m_operator, m_desk};
}

TaskTable::DisplayRows CommandRows::rowsOf(int displayId)
{
    // Held rows of this display are flushed first so RowsOf sees them.
    if (m_heldDisplays.count(displayId) > 0)
        writeTasks();
    return m_tasks.RowsOf(displayId);
}

void CommandRows::add(TaskTable::DisplayRows &known, const DisplaySelection::Display &display, const QString &cmdStr,
                      const QString &matter, int cmd, int programId)
{
    const TaskRow row = newRow(display, cmdStr, matter, cmd, programId);
    if (!known.contains(row)) {
        insert(known, row);
    } else if (m_equalRows == EqualRows::Rearm) {
        rearm(row);
    } else {
        m_equalRowLine(TaskTable::equalRowLine(row));
        m_refused << (matter == cmdStr ? display.name : QStringLiteral("%1「%2」").arg(display.name, matter));
        return;
    }
    m_history.queued(row, m_now);
    m_displays.insert(display.id);
}

void CommandRows::insert(TaskTable::DisplayRows &known, const TaskRow &row)
{
    m_newTasks.add(TaskTable::insertValues(row));
    // An empty inserter after add means it wrote its batch, so no display is held any longer.
    if (m_newTasks.isEmpty())
        m_heldDisplays.clear();
    else
        m_heldDisplays.insert(row.displayId);
    // Added to known so a second equal row in the same command is caught.
    known.add(row);
}

void CommandRows::writeTasks()
{
    m_newTasks.flush();
    m_heldDisplays.clear();
}

void CommandRows::commit(Transaction &transaction)
{
    writeTasks();
    m_history.flush();
    // Set before commit so the rows and the new number commit together.
    SetParamValue(m_db, kMaxTransNo, m_next);
    transaction.commit();
}

void CommandRows::rearm(const TaskRow &row)
{
    // The equal row may be one of this command's, still held.
    writeTasks();
    SqlStatement select(
        m_db, QStringLiteral("SELECT rid FROM TabTasklist WHERE DI_ID=? AND PI_ID=? AND PI_CMD=? AND PI_CMDSTR=?"));
    select.bindAll({row.displayId, row.programId, row.cmd, row.cmdStr}).exec();
    // All rids are read before any update; every matching row gets the new number, the
    // not-submitted and not-received states and the new operator and desk.
    std::vector<int> rids;
    while (select.next())
        rids.push_back(select.value(0).toInt());
    for (const int rid : rids)
        SqlStatement::execute(
            m_db,
            QStringLiteral("UPDATE TabTasklist SET CMDID=?,SubmitState=?,SendState=?,TL_Operator=?,TL_Desk=? "
                           "WHERE rid=?"),
            {row.cmdId, TaskWords::kNotSubmitted, TaskWords::kNotReceived, row.operatorName, row.desk, rid});
    m_rearmed.insert(m_rearmed.end(), rids.begin(), rids.end());
}

QString CommandRows::refusedLine(const QString &caption) const
{
    if (m_refused.isEmpty())
        return {};
    return QStringLiteral(
               "「%1」有%2条未排队：%3已有相同的任务。要再次发送，请在确认窗口选择重新发送，或先清空任务列表。")
        .arg(caption)
        .arg(m_refused.size())
        .arg(m_refused.join(QStringLiteral("、")));
}

QString CommandRows::operationLine(const QString &caption, int displayCount)
{
    return QStringLiteral("%1 %2 台").arg(caption).arg(displayCount);
}
