#include "common/LogLines.h"

#include "common/ProcessState.h"

LogLines &LogLines::instance()
{
    static LogLines lines;
    return lines;
}

void LogLines::queue(const QString &text)
{
    {
        std::lock_guard lock(m_pendingMutex);
        m_pending.append(text);
    }
    flush();
}

void LogLines::attachSink(QObject *receiver, std::function<void(const QString &)> deliver)
{
    connect(this, &LogLines::lineReady, receiver, std::move(deliver), Qt::QueuedConnection);
    {
        std::lock_guard lock(m_pendingMutex);
        m_sinkAttached = true;
    }
    flush();
}

// Lines are emitted only under the log lock, so their queued deliveries keep the pending order. The
// holder looks again after releasing the lock: a line added while it flushed, whose own caller found
// the lock taken, is then sent by the holder instead of waiting for an unknown next call.
void LogLines::flush()
{
    std::mutex &logLock = ProcessState::instance().logLock;
    do {
        std::unique_lock lock(logLock, std::try_to_lock);
        if (!lock.owns_lock())
            return;
        for (const QString &line : takePending())
            emit lineReady(line);
    } while (hasPending());
}

QStringList LogLines::takePending()
{
    std::lock_guard lock(m_pendingMutex);
    if (!m_sinkAttached)
        return {};
    return std::exchange(m_pending, {});
}

bool LogLines::hasPending()
{
    std::lock_guard lock(m_pendingMutex);
    return m_sinkAttached && !m_pending.isEmpty();
}
