/*
 * Builds, without running them, the statements and log lines for each outcome of a submitted row.
 * An acknowledgement writes a send log row, marks the task row submitted and stamps the history
 * entry; a program acknowledgement also marks the program's attachment to the display. A failure
 * only resets the task row, and for a program the attachment too. Each line carries a level, 1 for
 * the result line and 0 for the extra failure line.
 */
#include "transmission/tasks/ResultStatements.h"

#include "transmission/tasks/DeliveryHistory.h"
#include "transmission/tasks/TaskWords.h"

namespace {

// rid is bound twice because each subselect reading the operator and desk from the task row has
// its own placeholder; commands pass 0 as the program number.
BoundStatement sendLogRow(const SubmittedTask &task, int programNumber, const QString &matter, const QString &now)
{
    // Who queued the task is taken from its row, which the send thread does not otherwise read.
    return {QStringLiteral("insert into Tab_SendLog (DI_ID,PI_ID,PI_Single,DI_Name,PI_Matter,Result,SendDate,Remark,"
                           "SL_Operator,SL_Desk) VALUES (?,?,?,?,?,?,?,?,(SELECT TL_Operator FROM TabTasklist WHERE "
                           "rid=?),(SELECT TL_Desk FROM TabTasklist WHERE rid=?))"),
            {task.displayId, task.programId, programNumber, task.displayName, matter, TaskWords::kSuccess, now,
             TaskWords::kNotUploaded, task.rid, task.rid}};
}

BoundStatement taskUpdate(const SubmittedTask &task, const QString &state, const QString &now)
{
    return {QStringLiteral("update TabTasklist SET SubmitState=?,SendDate=? WHERE rid=? "), {state, now, task.rid}};
}

} // namespace

namespace ResultStatements {

Outcome commandAcknowledged(const SubmittedTask &task, const QString &now)
{
    // Statements are listed in the order they are to run; the history stamp uses the cmdId the row
    // was queued with.
    return {{sendLogRow(task, 0, task.cmdStr, now), taskUpdate(task, TaskWords::kSubmitted, now),
             DeliveryHistory::acknowledged(task.displayId, task.cmdId, now)},
            {{QStringLiteral("成功:(%1):%2 ").arg(task.displayName, task.cmdStr), 1}}};
}

Outcome commandFailed(const SubmittedTask &task, const QString &now)
{
    // Nothing is logged to Tab_SendLog and no history entry is stamped: the row only goes back to
    // not submitted, with a second line naming the command first.
    return {{taskUpdate(task, TaskWords::kNotSubmitted, now)},
            {{QStringLiteral("失败:(%1):%2 ").arg(task.displayName, task.cmdStr), 1},
             {QStringLiteral("  %1 失败,%2 ").arg(task.cmdStr, task.displayName), 0}}};
}

Outcome programAcknowledged(const SubmittedTask &task, const QString &now)
{
    // Besides the command's three statements, the program's attachment to this display is marked
    // submitted first.
    return {{{QStringLiteral("update Tab_ProgramAttach SET PA_SubmitState=?,PA_SendDate=? WHERE DI_ID=? AND PI_ID=?"),
              {TaskWords::kSubmitted, now, task.displayId, task.programId}},
             sendLogRow(task, task.programNumber, task.matter, now),
             taskUpdate(task, TaskWords::kSubmitted, now),
             DeliveryHistory::acknowledged(task.displayId, task.cmdId, now)},
            {{QStringLiteral("成功:提交节目编号:%1 名称:%2 数量:%3 (%4) ")
                  .arg(QString::number(task.programNumber), task.matter, QString::number(1), task.displayName),
              1}}};
}

Outcome programFailed(const SubmittedTask &task, const QString &now)
{
    // A failed program also sets the attachment's send state to not received, so it is not counted
    // as delivered.
    return {{{QStringLiteral("update Tab_ProgramAttach SET PA_SubmitState=?,PA_SendState=?,PA_SendDate=? WHERE "
                             "DI_ID=? AND PI_ID=?"),
              {TaskWords::kNotSubmitted, TaskWords::kNotReceived, now, task.displayId, task.programId}},
             taskUpdate(task, TaskWords::kNotSubmitted, now)},
            {{QStringLiteral("失败:提交节目编号:%1 名称:%2 (%3) ")
                  .arg(task.programNumber)
                  .arg(task.matter, task.displayName),
              1},
             {QStringLiteral("  提交节目:%1 失败,%2 ").arg(task.programNumber).arg(task.displayName), 0}}};
}

} // namespace ResultStatements
