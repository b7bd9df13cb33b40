#pragma once

#include "transmission/sending/SaveNotices.h"
#include "transmission/sending/SendThreadPool.h"
#include "transmission/sending/TaskProducer.h"

#include <QDeadlineTimer>
#include <QSet>

#include <optional>

#include <vector>

class TargetSelection;

// One command-line send: the console's producers and send threads on the selected displays, then
// a watch over the task rows this run queued until each is acknowledged or its queue has given up.
class SendSession final
{
public:
    SendSession(TargetSelection &targets, bool verbose);

    TaskProducer &producer() { return m_producer; }
    SendThreadPool &pool() { return m_pool; }
    // The rows were queued by something other than the producer: under these numbers, and the
    // earlier rows re-armed under them.
    void watch(TaskProducer::Numbers numbers, const std::vector<int> &rearmedRids);
    // Prints one line per task as it is acknowledged, then one per task that was not; 0 when every
    // task was acknowledged. At the deadline the send threads are ended first and a last line on
    // standard error tells how many tasks stay unsubmitted. Throws AppError when the run queued no task.
    int waitForResults(const QDeadlineTimer &deadline, int timeoutSeconds);

    // What --timeout ended: the outcome after the time in seconds.
    static QString timeoutLine(int timeoutSeconds, const QString &outcome);

private:
    bool queuesAsleep() const;
    bool queuesSubmitting() const;
    // Once this run's tasks are all submitted, the threads may still be sending another desk's:
    // they finish the task in hand and save its result before the run ends, within the deadline.
    void stopAfterTasksInHand(const QDeadlineTimer &deadline);
    bool anyServed(const std::vector<int> &displayIds) const;

    TaskProducer::Numbers numbersOfRun() const;

    int m_lastRidBefore;
    std::optional<TaskProducer::Numbers> m_watchedNumbers;
    QSet<int> m_rearmedRids;
    // Declared before the pool: its threads notify it until they end.
    SaveNotices m_saves;
    SendThreadPool m_pool;
    TaskProducer m_producer;
};
