#pragma once

#include <QSqlDatabase>

class SendThreadPool;

// The queues that hold task rows not yet "已提交", such as the rows of a console or command-line run
// that ended before it sent them: each gets its send thread started, as a producer would start it.
// Without this such rows waited until new work was queued for their queue.
class WaitingQueues final
{
public:
    WaitingQueues(SendThreadPool &pool, int threadSendCount);

    // Finds the queues in one statement on the connection and wakes their threads; the number of
    // queues woken. Throws DbError.
    int start(const QSqlDatabase &db);

private:
    SendThreadPool &m_pool;
    const int m_threadSendCount;
};
