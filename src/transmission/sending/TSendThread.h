#pragma once

#include "common/Settings.h"
#include "transmission/protocol/Sleeper.h"
#include "transmission/tasks/BoundStatement.h"
#include "transmission/tasks/DisplayClaims.h"
#include "transmission/sending/SendServices.h"
#include "transmission/tasks/TaskDataSet.h"
#include "transmission/sending/ThreadLog.h"

#include <QStringList>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TGatewayClient;

// The send thread of one queue: woken by an event, it reads the queue's waiting task rows on its
// own database connection, submits them one by one to the gateway, saves the outcome and sleeps
// again. It never waits for the interface thread; every pause ends at terminate or shutdown.
class TSendThread final : public QThread
{
public:
    enum class Pass { Idle, Worked };
    // The settings in force, read at each use: time-outs changed meanwhile reach the thread.
    using SettingsSource = std::function<SettingsValues()>;

    static constexpr int kSaveTries = 10;
    static constexpr int kIdlePassesBeforeSleep = 2;
    static constexpr int kMaxFailuresPerClient = 5;
    static constexpr int kFailurePauseMs = 1000;
    static constexpr int kClientReplacePauseMs = 500;
    static constexpr int kPageSettleMs = 100;
    static constexpr int kPauseStepMs = 100;

    // The queue's id range follows ThreadSendCount as it is at creation; the display is the one
    // whose task created the queue, named should the thread fail to start.
    TSendThread(int queue, const QString &displayName, SettingsSource settings, SendServices services,
                std::shared_ptr<Sleeper> sleeper);
    ~TSendThread() override;

    // The thread opens its own connection on start() and then sleeps until woken; when the
    // connection cannot be opened it logs why and that it did not start, and ends.
    bool failedToOpen() const { return m_opened.load() == 0; }

    int queueNumber() const { return m_queue; }
    // Clears the stop request and sets the wake event; true when the thread was asleep.
    bool wake();
    void requestStop() { m_stopRequested = true; }
    bool stopRequested() const { return m_stopRequested; }
    // Asks the body to end (the thread's interruption request, which its gateway client also
    // heeds) and wakes it; wait() afterwards.
    void requestTerminate();
    bool isAsleep() const;
    // True from before a pass fetches its rows until its results are saved: a process that ends
    // the thread now may leave a task the gateway took without its result.
    bool submitting() const { return m_submitting.load(); }

    void QueueThreadLine(const QString &line, int level = 1) { m_log.QueueThreadLine(line, level); }

protected:
    void run() override;

private:
    void body();
    bool ending() const;
    // Sleeps until the wake event (or terminate); the event is cleared.
    void suspend();
    void pause(int milliseconds) const;
    void guardedPass(int &idle);
    Pass submitPass();
    TaskDataSet fetchWaitingRows();
    void visitRows(const TaskDataSet &rows);
    // Whether this thread may submit the row now: its display claimed and the row still waiting.
    bool mayNowSubmit(const TaskRecord &row);
    // Gives up the claims of the pass once nothing of it is left unsaved.
    void releaseClaims();
    std::unique_ptr<TGatewayClient> newClient();
    DisplayData pageData(int programId, int width, int height) const;
    void reportRowError(const TaskRecord &row, const QString &message);
    // Saves the pending results; after up to ten tries the idle step only pauses. True when
    // nothing is left pending.
    bool saveResults();
    bool saveResultBatch();
    // Where several desks send, a task's result is saved as soon as it is known, while its display
    // is still claimed: a claim lost afterwards (the connection reset, the desk frozen) leaves no
    // acknowledged task that another desk would send again. A save that fails stays pending.
    void saveWhileClaimed();
    // The last try of an ending thread, within a bound; what stays unsaved is logged by task.
    void saveBeforeExit();
    void queueSaveLine();
    std::size_t pendingStatementCount() const;
    std::vector<BoundStatement> pendingStatements() const;
    enum class Claims { Keep, Release };
    // Runs the pending statements with the database write lock held, then gives up the pass's
    // claims or keeps them; true when they were saved.
    bool runResultBatch(Claims claims);

    const int m_queue;
    const QString m_displayName;
    const SettingsSource m_settings;
    const int m_threadSendCount;
    const SendServices m_services;
    const std::shared_ptr<Sleeper> m_sleeper;
    ThreadLog m_log;

    mutable std::mutex m_eventMutex;
    std::condition_variable m_event;
    bool m_woken = false;
    // Created asleep: a wake while the connection is still opening is reported as a start.
    bool m_asleep = true;
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_submitting{false};
    std::atomic<int> m_opened{-1}; // -1 not yet known, 0 failed, 1 open

    DisplayClaims m_claims;
    // Rows of displays that another desk held in the last pass wait for a pass of this thread: it
    // does not go to sleep while there are any.
    bool m_rowsLeftToOthers = false;

    // The result statements of one task, named for the log should they never be saved.
    struct PendingResult
    {
        QString task;
        std::vector<BoundStatement> statements;
    };
    std::vector<PendingResult> m_results;
};
