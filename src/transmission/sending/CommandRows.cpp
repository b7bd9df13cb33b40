/*
 * Turns a send request into task rows. newRow numbers each row from a running counter and stamps
 * it with the operator, the desk and one timestamp taken at construction. add inserts a new row
 * unless an equal one exists, while addOrRearm resets equal existing rows so they go out again.
 * Every row inserted or re-armed gets a queued history entry at that timestamp and has its display
 * recorded, and the ids of re-armed rows collect in m_rearmed.
 */
#include "transmission/sending/CommandRows.h"

#include "common/Clock.h"
#include "common/TextFormat.h"
#include "data/SqlStatement.h"
#include "transmission/sending/TaskWords.h"
#include "users/Requester.h"

CommandRows::CommandRows(const QSqlDatabase &db, int firstNumber, Log equalRowLine)
    : m_db(db)
    , m_tasks(db)
    , m_history(db)
    , m_equalRowLine(std::move(equalRowLine))
    , m_operator(Requester::operatorName())
    , m_desk(Requester::desk())
    , m_now(TextFormat::dateTime(Clock::now()))
    , m_next(firstNumber)
{
}

TaskRow CommandRows::newRow(const DisplaySelection::Display &display, const QString &cmdStr, const QString &matter,
                            int cmd, int programId)
{
    // Every call takes the next number, even when add then finds an equal row and keeps nothing.
    return {m_next++, display.id, cmdStr, matter, display.name, display.gprsNumber, cmd, programId, m_operator, m_desk};
}

void CommandRows::add(TaskTable::DisplayRows &known, const DisplaySelection::Display &display, const QString &cmdStr,
                      const QString &matter, int cmd, int programId)
{
    const TaskRow row = newRow(display, cmdStr, matter, cmd, programId);
    QString existsLine;
    // known is passed on for the equal-row check. On a match, the line that InsertTask leaves in
    // existsLine goes to m_equalRowLine, and no history entry or display is recorded.
    if (!m_tasks.InsertTask(row, known, &existsLine)) {
        m_equalRowLine(existsLine);
        return;
    }
    m_history.queued(row, m_now);
    m_displays.insert(display.id);
}

void CommandRows::addOrRearm(TaskTable::DisplayRows &known, const DisplaySelection::Display &display,
                             const QString &cmdStr, const QString &matter, int cmd, int programId)
{
    const TaskRow row = newRow(display, cmdStr, matter, cmd, programId);
    // An equal row already known is reset rather than inserted again; either way the history entry
    // and display are recorded below.
    if (known.contains(row))
        rearm(row);
    else
        m_tasks.InsertTask(row, known);
    m_history.queued(row, m_now);
    m_displays.insert(display.id);
}

void CommandRows::rearm(const TaskRow &row)
{
    SqlStatement select(m_db, QStringLiteral("SELECT rid FROM TabTasklist WHERE DI_ID=? AND PI_ID=? AND PI_CMD=? AND PI_CMDSTR=?"));
    select.bindAll({row.displayId, row.programId, row.cmd, row.cmdStr}).exec();
    // All matching ids are read before any update, so the select is finished when the updates run
    // on the same connection.
    std::vector<int> rids;
    while (select.next())
        rids.push_back(select.value(0).toInt());
    // Each match takes the new row's command number and goes back to not submitted and not
    // received, under the new operator and desk.
    for (const int rid : rids)
        SqlStatement::execute(m_db,
                              QStringLiteral("UPDATE TabTasklist SET CMDID=?,SubmitState=?,SendState=?,TL_Operator=?,TL_Desk=? "
                                             "WHERE rid=?"),
                              {row.cmdId, TaskWords::kNotSubmitted, TaskWords::kNotReceived, row.operatorName, row.desk, rid});
    m_rearmed.insert(m_rearmed.end(), rids.begin(), rids.end());
}

QString CommandRows::operationLine(const QString &caption, int displayCount)
{
    // For example, a caption X and a count of 3 give "X 3 台".
    return QStringLiteral("%1 %2 台").arg(caption).arg(displayCount);
}
