#pragma once

#include <atomic>
#include <mutex>

// The process-wide locks and the shutdown flag shared by the interface thread and the send threads.
// A thread holds at most one of these locks at a time.
struct ProcessState final
{
    std::mutex logLock;           // flushing pending log lines; try-only
    std::mutex databaseWriteLock; // every data-changing statement of editor, deletion, logs, send results
    std::mutex bitmapLock;        // page image to display data conversion on send threads
    std::mutex queryLock;         // the shared task query and a send thread's play-order query
    std::mutex gatewayClientLock; // gateway client messages into the log; try-only

    // Only ever goes from false to true while the program runs; read without a lock.
    std::atomic<bool> shutdown{false};

    static ProcessState &instance();
};
