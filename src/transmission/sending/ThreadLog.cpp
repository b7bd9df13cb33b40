/*
 * Buffers a send thread's log lines and hands them to the status callback only when the process
 * log lock is free at once; otherwise they stay queued, in order, for a later call.
 */
#include "transmission/sending/ThreadLog.h"

#include "common/ProcessState.h"

ThreadLog::ThreadLog(Status status)
    : m_status(std::move(status))
{
}

void ThreadLog::QueueThreadLine(const QString &line, int)
{
    const std::lock_guard pending(m_pendingMutex);
    m_pending.append(line);
    std::unique_lock logLock(ProcessState::instance().logLock, std::try_to_lock);
    if (!logLock.owns_lock())
        return;
    for (const QString &text : std::as_const(m_pending))
        m_status(text);
    m_pending.clear();
}
