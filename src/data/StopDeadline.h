#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// The bound of a process's stop, which holds even while the database or the gateway cannot be
// reached. Once started (from a signal handler too), the process has kSaveTime to end by itself,
// as its threads do when they can save their results; then every database connection is cancelled
// and shut (ConnectionWatch), so that a thread waiting inside libpq gets an error and ends, saving
// nothing more; at kHardLimit the process ends with kExitStatus after its last words, whatever any
// thread still waits for. Only one instance may exist.
class StopDeadline final
{
public:
    static constexpr std::chrono::milliseconds kSaveTime{2000};
    static constexpr std::chrono::milliseconds kCancelTime{500};
    static constexpr std::chrono::milliseconds kHardLimit{4400};
    // The last words may wait for a full output pipe: the end does not wait for them longer.
    static constexpr std::chrono::milliseconds kLastWordsTime{300};
    static constexpr int kExitStatus = 3;

    // lastWords: run on the deadline's thread just before the process ends at the hard limit.
    explicit StopDeadline(std::function<void()> lastWords);
    // The process ended by itself: the deadline ends too.
    ~StopDeadline();
    StopDeadline(const StopDeadline &) = delete;
    StopDeadline &operator=(const StopDeadline &) = delete;

    // Starts the deadline; async-signal-safe, and a second call changes nothing.
    static void startFromSignal();
    // True once statements still running after kSaveTime were ended and their connections shut.
    bool connectionsCut() const { return m_cut.load(); }

private:
    void run();

    std::function<void()> m_lastWords;
    std::mutex m_mutex;
    std::condition_variable m_finished;
    bool m_done = false;
    std::atomic<bool> m_cut{false};
    std::thread m_thread;
};
