#include "transmission/sending/TaskQueries.h"

#include "transmission/sending/Queues.h"
#include "transmission/sending/TaskWords.h"

namespace {

const QString kTaskColumns = QStringLiteral(
    "SELECT TabTasklist.DI_GPRSNum,TabTasklist.DI_Name,TabTasklist.PI_CMD,TabTasklist.PI_CMDSTR,TabTasklist.rid,"
    "TabTasklist.DI_ID,TabTasklist.CMDID,TabTasklist.PI_ID,TabTasklist.SendState,");

// Rows go out in the order they were queued, whatever plan the database picks.
const QString kWaitingInOrder = QStringLiteral(" AND TabTasklist.SubmitState<>? ORDER BY TabTasklist.rid");
// Beyond this many id ranges the queue is computed per row instead.
constexpr int kMaxRanges = 64;

// The queue's id ranges [q*T + k*200*T, (q+1)*T + k*200*T) up to the highest id: the same rows as
// the computed queue, found through the display-id index. Negative ids, or ids spread over too
// many ranges, fall back to computing each row's queue.
BoundStatement queueCondition(int queue, int threadSendCount, const TaskQueries::IdSpan &span)
{
    const int perRange = Queues::displaysPerRange(threadSendCount);
    const qint64 cycle = static_cast<qint64>(perRange) * Queues::kCount;
    const qint64 ranges = span.highest / cycle + 1;
    if (span.lowest < 0 || ranges > kMaxRanges)
        return {QStringLiteral(" WHERE (TabTasklist.DI_ID/?)%?=?"), {perRange, Queues::kCount, queue}};
    QStringList alternatives;
    QVariantList bounds;
    for (qint64 k = 0; k < ranges; ++k) {
        alternatives.append(QStringLiteral("(TabTasklist.DI_ID>=? AND TabTasklist.DI_ID<?)"));
        const qint64 start = static_cast<qint64>(queue) * perRange + k * cycle;
        bounds << start << start + perRange;
    }
    return {QStringLiteral(" WHERE (%1)").arg(alternatives.join(QStringLiteral(" OR "))), bounds};
}

BoundStatement forQueue(const QString &selectAndJoin, int queue, int threadSendCount, const TaskQueries::IdSpan &span)
{
    BoundStatement condition = queueCondition(queue, threadSendCount, span);
    condition.values.append(TaskWords::kSubmitted);
    return {selectAndJoin + condition.text + kWaitingInOrder, condition.values};
}

} // namespace

BoundStatement TaskQueries::idSpan()
{
    return {QStringLiteral("SELECT MIN(DI_ID),MAX(DI_ID) FROM TabTasklist"), {}};
}

BoundStatement TaskQueries::programTasks(int queue, int threadSendCount, const IdSpan &span)
{
    return forQueue(kTaskColumns + QStringLiteral(
                                       "Tab_ProgramInfo.PI_Single,Tab_ProgramInfo.StartDate,Tab_ProgramInfo.StartTime,"
                                       "Tab_ProgramInfo.EndDate,Tab_ProgramInfo.EndTime,Tab_ProgramInfo.PI_Matter,"
                                       "Tab_ProgramInfo.PI_EnterModel,Tab_ProgramInfo.PI_Step,Tab_ProgramInfo.PI_StayTime "
                                       "FROM (TabTasklist INNER JOIN Tab_ProgramInfo ON "
                                       "TabTasklist.PI_ID=Tab_ProgramInfo.PI_ID)"),
                    queue, threadSendCount, span);
}

BoundStatement TaskQueries::commandTasks(int queue, int threadSendCount, const IdSpan &span)
{
    return forQueue(kTaskColumns + QStringLiteral(
                                       "Tab_DisplayInfo.DI_OnTime,Tab_DisplayInfo.DI_IsNet FROM (TabTasklist INNER JOIN "
                                       "Tab_DisplayInfo ON Tab_DisplayInfo.DI_ID=TabTasklist.DI_ID)"),
                    queue, threadSendCount, span);
}
