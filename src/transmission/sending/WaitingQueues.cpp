/*
 * Wakes every queue that holds unsubmitted rows: one select returns the first waiting row of each
 * queue, each is marked on the pool, and the marked queues start together afterwards.
 */
#include "transmission/sending/WaitingQueues.h"

#include "data/SqlStatement.h"
#include "transmission/sending/SendThreadPool.h"
#include "transmission/tasks/TaskQueries.h"

WaitingQueues::WaitingQueues(SendThreadPool &pool, int threadSendCount)
    : m_pool(pool)
    , m_threadSendCount(threadSendCount)
{
}

int WaitingQueues::start(const QSqlDatabase &db)
{
    const BoundStatement select = TaskQueries::firstWaitingRowOfEachQueue(m_threadSendCount);
    SqlStatement rows(db, select.text);
    rows.bindAll(select.values).exec();
    int queues = 0;
    while (rows.next()) {
        m_pool.QueueThreadFor(rows.intValue(QStringLiteral("DI_ID")), rows.textValue(QStringLiteral("DI_Name")));
        ++queues;
    }
    m_pool.StartMarkedQueues();
    return queues;
}
