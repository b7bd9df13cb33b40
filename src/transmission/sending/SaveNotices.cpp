/*
 * Counts save notices under a mutex. A waiter compares the count with the last value it saw, so
 * notices that arrive while nobody waits are not lost, and several collapse into one wake-up.
 */
#include "transmission/sending/SaveNotices.h"

std::function<void()> SaveNotices::notice()
{
    return [this] {
        const std::lock_guard lock(m_mutex);
        ++m_count;
        m_saved.notify_all();
    };
}

void SaveNotices::waitForNext(std::chrono::milliseconds bound)
{
    std::unique_lock lock(m_mutex);
    m_saved.wait_for(lock, bound, [this] { return m_count != m_seen; });
    m_seen = m_count;
}
