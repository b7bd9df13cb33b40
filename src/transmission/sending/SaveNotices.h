#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

// The send threads' notices that a batch of results was saved, for a waiter that looks at the task
// rows again only when they may have changed instead of at a fixed poll.
class SaveNotices final
{
public:
    // The callback for SendServices::resultsSaved; this object must outlive the threads.
    std::function<void()> notice();
    // Returns once a notice came since the last return, or after the bound.
    void waitForNext(std::chrono::milliseconds bound);

private:
    std::mutex m_mutex;
    std::condition_variable m_saved;
    long long m_count = 0;
    long long m_seen = 0;
};
