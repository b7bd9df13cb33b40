#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>

// A send thread's log queue: lines wait here until the process log lock can be taken without
// waiting, then go out in order to the status service.
class ThreadLog final
{
public:
    using Status = std::function<void(const QString &line)>;

    explicit ThreadLog(Status status);

    // QueueThreadLine: the level is passed along by callers and not used.
    void QueueThreadLine(const QString &line, int level = 1);

private:
    Status m_status;
    std::mutex m_pendingMutex; // the list is also fed by the thread's gateway client
    QStringList m_pending;
};
