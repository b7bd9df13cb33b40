#include "transmission/tasks/TaskQueries.h"

#include "transmission/tasks/Queues.h"
#include "transmission/tasks/TaskWords.h"

namespace {

const QString kTaskColumns = QStringLiteral(
    "SELECT TabTasklist.DI_GPRSNum,TabTasklist.DI_Name,TabTasklist.PI_CMD,TabTasklist.PI_CMDSTR,TabTasklist.rid,"
    "TabTasklist.DI_ID,TabTasklist.CMDID,TabTasklist.PI_ID,TabTasklist.SendState,");

const QString kQueueOfRow = QStringLiteral("(TabTasklist.DI_ID/?)%?");

// A queue's displays lie in runs of ThreadSendCount ids, one run every kCount runs. The rows are
// found run by run through the task index on DI_ID rather than by reading the whole task list, which
// holds every submitted row besides the few waiting and is read by each queue at every pass.
// Negative ids, which no register hands out, do not fall into runs and are found by the condition;
// the range on them, bounded on both sides, keeps that branch on the index too.
const QString kQueueRuns =
    QStringLiteral("WITH RECURSIVE QueueRuns(First) AS (SELECT CAST(? AS INTEGER) UNION ALL SELECT First+? FROM "
                   "QueueRuns WHERE First+?<=(SELECT MAX(DI_ID) FROM TabTasklist)) ");

const QString kWaitingInQueue = kQueueOfRow + QStringLiteral("=? AND TabTasklist.SubmitState<>?");

// joined: the table joined to TabTasklist, with its condition. The joins stay unnested: a nested
// join would be read as a subquery, whose columns of equal names get renamed.
BoundStatement forQueue(const QString &select, const QString &joined, int queue, int threadSendCount)
{
    const int perRun = Queues::displaysPerRange(threadSendCount);
    const int runStep = perRun * Queues::kCount;
    const QVariantList waiting{perRun, Queues::kCount, queue, TaskWords::kSubmitted};
    // Rows go out in the order they were queued, whatever plan the database picks.
    return {
        kQueueRuns + select
            + QStringLiteral(" FROM QueueRuns INNER JOIN TabTasklist ON TabTasklist.DI_ID BETWEEN QueueRuns.First AND "
                             "QueueRuns.First+? INNER JOIN ")
            + joined + QStringLiteral(" WHERE ") + kWaitingInQueue + QStringLiteral(" UNION ALL ") + select
            + QStringLiteral(" FROM TabTasklist INNER JOIN ") + joined
            + QStringLiteral(" WHERE TabTasklist.DI_ID BETWEEN (SELECT MIN(DI_ID) FROM TabTasklist) AND -1 AND ")
            + kWaitingInQueue + QStringLiteral(" ORDER BY rid"),
        QVariantList{queue * perRun, runStep, runStep, perRun - 1} + waiting + waiting};
}

} // namespace

BoundStatement TaskQueries::programTasks(int queue, int threadSendCount)
{
    return forQueue(
        kTaskColumns
            + QStringLiteral("Tab_ProgramInfo.PI_Single,Tab_ProgramInfo.StartDate,Tab_ProgramInfo.StartTime,"
                             "Tab_ProgramInfo.EndDate,Tab_ProgramInfo.EndTime,Tab_ProgramInfo.PI_Matter,"
                             "Tab_ProgramInfo.PI_EnterModel,Tab_ProgramInfo.PI_Step,Tab_ProgramInfo.PI_StayTime"),
        QStringLiteral("Tab_ProgramInfo ON TabTasklist.PI_ID=Tab_ProgramInfo.PI_ID"), queue, threadSendCount);
}

BoundStatement TaskQueries::commandTasks(int queue, int threadSendCount)
{
    return forQueue(kTaskColumns + QStringLiteral("Tab_DisplayInfo.DI_OnTime,Tab_DisplayInfo.DI_IsNet"),
                    QStringLiteral("Tab_DisplayInfo ON Tab_DisplayInfo.DI_ID=TabTasklist.DI_ID"), queue,
                    threadSendCount);
}

BoundStatement TaskQueries::firstWaitingRowOfEachQueue(int threadSendCount)
{
    return {QStringLiteral("SELECT DI_ID,DI_Name FROM TabTasklist WHERE rid IN (SELECT MIN(rid) FROM TabTasklist "
                           "WHERE SubmitState<>? GROUP BY ")
                + kQueueOfRow + QStringLiteral(")"),
            {TaskWords::kSubmitted, Queues::displaysPerRange(threadSendCount), Queues::kCount}};
}
