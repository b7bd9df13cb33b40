/*
 * Counts the rows a producing console marks and logs one line per StartMarkedQueues call. No
 * thread starts, and -1 is returned as the slot.
 */
#include "transmission/sending/ServiceQueues.h"

ServiceQueues::ServiceQueues(Log addLogLine)
    : m_addLogLine(std::move(addLogLine))
{
}

int ServiceQueues::QueueThreadFor(int, const QString &)
{
    ++m_marked;
    return -1;
}

void ServiceQueues::StartMarkedQueues()
{
    if (m_marked > 0)
        m_addLogLine(QStringLiteral("%1个屏的任务已排队,由发送服务发送").arg(m_marked));
    // The count restarts at zero for the next command.
    m_marked = 0;
}
