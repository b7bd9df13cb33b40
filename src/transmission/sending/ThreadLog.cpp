#include "transmission/sending/ThreadLog.h"

#include "common/ProcessState.h"

#include <chrono>
#include <thread>

namespace {

constexpr int kSleepFlushTries = 10;
constexpr auto kSleepFlushPause = std::chrono::milliseconds(10);

} // namespace

ThreadLog::ThreadLog(Status status)
    : m_status(std::move(status))
{
}

void ThreadLog::QueueThreadLine(const QString &line, int)
{
    const std::lock_guard pending(m_pendingMutex);
    m_pending.append(line);
    tryDeliver();
}

void ThreadLog::flushBeforeSleep()
{
    for (int attempt = 0; attempt < kSleepFlushTries; ++attempt) {
        {
            const std::lock_guard pending(m_pendingMutex);
            if (m_pending.isEmpty() || tryDeliver())
                return;
        }
        std::this_thread::sleep_for(kSleepFlushPause);
    }
}

bool ThreadLog::tryDeliver()
{
    std::unique_lock logLock(ProcessState::instance().logLock, std::try_to_lock);
    if (!logLock.owns_lock())
        return false;
    for (const QString &text : std::as_const(m_pending))
        m_status(text);
    m_pending.clear();
    return true;
}
