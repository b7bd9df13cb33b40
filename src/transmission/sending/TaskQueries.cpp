/*
 * Builds the bound selects a send queue reads: each appends the shared queue condition to a
 * select-and-join text and pairs it with the values for its placeholders. A row's queue is worked
 * out in SQL from its display id, so these selects and the thread pool must agree on the range
 * size and queue count. Only rows not yet submitted come back, in rid order.
 */
#include "transmission/sending/TaskQueries.h"

#include "transmission/sending/Queues.h"
#include "transmission/sending/TaskWords.h"

namespace {

const QString kTaskColumns = QStringLiteral(
    "SELECT TabTasklist.DI_GPRSNum,TabTasklist.DI_Name,TabTasklist.PI_CMD,TabTasklist.PI_CMDSTR,TabTasklist.rid,"
    "TabTasklist.DI_ID,TabTasklist.CMDID,TabTasklist.PI_ID,TabTasklist.SendState,");

// The row's queue from its display id: the first value cuts ids into ranges, the second folds the
// ranges onto the queues.
const QString kQueueOfRow = QStringLiteral("(TabTasklist.DI_ID/?)%?");

// Rows go out in the order they were queued, whatever plan the database picks.
const QString kQueueCondition =
    QStringLiteral(" WHERE ") + kQueueOfRow + QStringLiteral("=? AND TabTasklist.SubmitState<>? ORDER BY TabTasklist.rid");

BoundStatement forQueue(const QString &selectAndJoin, int queue, int threadSendCount)
{
    // Values bind in placeholder order: range size, queue count, the wanted queue, then the
    // submitted word.
    return {selectAndJoin + kQueueCondition,
            {Queues::displaysPerRange(threadSendCount), Queues::kCount, queue, TaskWords::kSubmitted}};
}

} // namespace

BoundStatement TaskQueries::programTasks(int queue, int threadSendCount)
{
    return forQueue(kTaskColumns + QStringLiteral(
                                       "Tab_ProgramInfo.PI_Single,Tab_ProgramInfo.StartDate,Tab_ProgramInfo.StartTime,"
                                       "Tab_ProgramInfo.EndDate,Tab_ProgramInfo.EndTime,Tab_ProgramInfo.PI_Matter,"
                                       "Tab_ProgramInfo.PI_EnterModel,Tab_ProgramInfo.PI_Step,Tab_ProgramInfo.PI_StayTime "
                                       "FROM (TabTasklist INNER JOIN Tab_ProgramInfo ON "
                                       "TabTasklist.PI_ID=Tab_ProgramInfo.PI_ID)"),
                    queue, threadSendCount);
}

BoundStatement TaskQueries::commandTasks(int queue, int threadSendCount)
{
    return forQueue(kTaskColumns + QStringLiteral(
                                       "Tab_DisplayInfo.DI_OnTime,Tab_DisplayInfo.DI_IsNet FROM (TabTasklist INNER JOIN "
                                       "Tab_DisplayInfo ON Tab_DisplayInfo.DI_ID=TabTasklist.DI_ID)"),
                    queue, threadSendCount);
}

BoundStatement TaskQueries::firstWaitingRowOfEachQueue(int threadSendCount)
{
    // One row per queue that still has unsubmitted rows, the one with its lowest rid; here the
    // submitted word binds first because its placeholder comes before the queue expression.
    return {QStringLiteral("SELECT DI_ID,DI_Name FROM TabTasklist WHERE rid IN (SELECT MIN(rid) FROM TabTasklist "
                           "WHERE SubmitState<>? GROUP BY ")
                + kQueueOfRow + QStringLiteral(")"),
            {TaskWords::kSubmitted, Queues::displaysPerRange(threadSendCount), Queues::kCount}};
}
