/*
 * Runs the worker of one send queue. run opens the thread's own database connection, records the
 * outcome in m_opened and m_asleep, and sleeps until the first wake. body then repeats passes in
 * rounds. Each pass fetches waiting rows, submits them through a TaskSubmitter and a gateway
 * client, and gathers their result statements in m_results. Those statements are saved as one
 * batch under the process-wide database write lock before the next fetch. Display claims gate
 * every row and are shared only when the target database is not SQLite; they are released once
 * nothing of the pass is left unsaved.
 */
#include "transmission/sending/TSendThread.h"

#include "common/AppError.h"
#include "common/ProcessState.h"
#include "data/Database.h"
#include "transmission/protocol/TGatewayClient.h"
#include "transmission/sending/CurrentDisplay.h"
#include "transmission/tasks/PlayList.h"
#include "transmission/tasks/StatementBatch.h"
#include "transmission/tasks/TaskQueries.h"
#include "transmission/sending/TaskSubmitter.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// How long a thread that is ending may wait to save its results; the exit waits for it.
constexpr int kExitSaveMs = 1000;
// Poll step while an ending thread tries for the write lock within kExitSaveMs, so it makes up to
// about a hundred tries in one second.
constexpr auto kExitLockPoll = std::chrono::milliseconds(10);

// The task a pending result records, as its log line names it.
QString taskName(const TaskRecord &row)
{
    // Used in the result line and, should the result never be saved, in the exit log, so that the
    // lost task can be found by display, command string and rid.
    return QStringLiteral("屏:%1,任务:%2,rid:%3")
        .arg(row.textValue(QStringLiteral("DI_Name")), row.textValue(QStringLiteral("PI_CMDSTR")),
             QString::number(row.intValue(QStringLiteral("rid"))));
}

// Only Acknowledged reads as success; every other result gets the failure word. Unknown never
// reaches here, because visitRows skips it before building a pending result.
QString resultWord(TaskSubmitter::Result result)
{
    return result == TaskSubmitter::Result::Acknowledged ? QStringLiteral("成功") : QStringLiteral("失败");
}

} // namespace

// ThreadSendCount is read once here, so a later settings change does not move the queue's id
// range. Claims are shared only on a non-SQLite target.
TSendThread::TSendThread(int queue, const QString &displayName, SettingsSource settings, SendServices services,
                         std::shared_ptr<Sleeper> sleeper)
    : m_queue(queue)
    , m_displayName(displayName)
    , m_settings(std::move(settings))
    , m_threadSendCount(m_settings().threadSendCount)
    , m_services(std::move(services))
    , m_sleeper(std::move(sleeper))
    , m_log(m_services.status)
    , m_claims(!Database::target().isSqlite())
{
}

// The thread is asked to end and joined before the mutex, condition variable and log it uses are
// destroyed.
TSendThread::~TSendThread()
{
    requestTerminate();
    wait();
}

// m_woken is set under the mutex so that a suspend checking its predicate cannot miss it. The
// return is true only when no wake was already pending, so several wakes before the thread runs
// report one start.
bool TSendThread::wake()
{
    m_stopRequested = false;
    const std::lock_guard lock(m_eventMutex);
    const bool wasAsleep = m_asleep && !m_woken;
    m_woken = true;
    m_event.notify_all();
    return wasAsleep;
}

// Interruption is requested before notifying under the mutex, so a waiting suspend sees the flag
// in its predicate and returns.
void TSendThread::requestTerminate()
{
    requestInterruption();
    const std::lock_guard lock(m_eventMutex);
    m_event.notify_all();
}

bool TSendThread::isAsleep() const
{
    const std::lock_guard lock(m_eventMutex);
    return m_asleep;
}

// The first Database::local() call on this thread opens its connection. If that throws AppError,
// the thread logs why, flushes the log and ends without a pass.
void TSendThread::run()
{
    bool opened = false;
    try {
        Database::local();
        opened = true;
    } catch (const AppError &error) {
        m_log.QueueThreadLine(error.message(), 0);
        m_log.QueueThreadLine(QStringLiteral("屏[%1]:启动发送任务失败").arg(m_displayName), 0);
    }
    {
        // m_asleep follows the open: after a failed start it is false, so a later wake reports no
        // start.
        const std::lock_guard lock(m_eventMutex);
        m_opened = opened ? 1 : 0;
        m_asleep = opened;
    }
    if (opened) {
        // No pass runs before the first wake.
        suspend();
        body();
        saveBeforeExit();
    } else {
        m_log.flushBeforeSleep();
    }
    Database::closeThreadConnection();
}

// Either this thread's interruption or the process-wide shutdown flag ends every loop and pause.
bool TSendThread::ending() const
{
    return isInterruptionRequested() || ProcessState::instance().shutdown.load();
}

void TSendThread::body()
{
    // Counts passes that found no rows, across rounds. Once it exceeds kIdlePassesBeforeSleep (the
    // third idle pass), the thread sleeps.
    int idle = 0;
    while (!ending()) {
        bool wokenByIdleRule = false;
        // repeatCountFailed is read fresh at every repetition. A value of zero runs no pass, and
        // the thread suspends unless rows were left to others.
        for (int repetition = 0; repetition < m_settings().repeatCountFailed && !wokenByIdleRule; ++repetition) {
            // requestStop takes effect here, at the start of a pass; wake clears it.
            if (m_stopRequested)
                suspend();
            if (ending())
                return;
            // A task whose result is not saved yet still reads as waiting: rows are fetched only
            // once the results are saved, so that no acknowledged task goes out twice.
            if (m_results.empty() || saveResults()) {
                // Set before the fetch, so submitting() is true for the whole window in which a
                // submitted task may lack its saved result.
                m_submitting = true;
                guardedPass(idle);
                m_submitting = !m_results.empty();
            }
            // When m_results is empty, saveResults does no saving and only pauses kSaveTries times
            // sendWaitMs (for example ten pauses of 1000 ms), which makes up the idle wait between
            // passes.
            saveResults();
            m_submitting = !m_results.empty();
            // After the idle sleep, `continue` ends the for loop through wokenByIdleRule, and the
            // while loop starts a new round with the repetition count back at zero.
            if (idle > kIdlePassesBeforeSleep) {
                idle = 0;
                suspend();
                // Every wake-up leads to a pass: the round starts again at once.
                wokenByIdleRule = true;
                continue;
            }
            pause(m_settings().sendWaitMs);
            if (ending())
                return;
        }
        // A round that ran to its end sleeps, unless the last pass left rows to another desk. In
        // that case a new round starts at once.
        if (!wokenByIdleRule && !m_rowsLeftToOthers)
            suspend();
    }
}

void TSendThread::suspend()
{
    // The log is flushed first, so lines queued by the pass are out before the thread may sleep
    // for a long time.
    m_log.flushBeforeSleep();
    std::unique_lock lock(m_eventMutex);
    m_asleep = true;
    m_event.wait(lock, [this] { return m_woken || isInterruptionRequested(); });
    // The event is consumed, so one wake gives exactly one wake-up.
    m_woken = false;
    m_asleep = false;
}

void TSendThread::pause(int milliseconds) const
{
    // The pause is rounded down to whole kPauseStepMs steps: 250 ms becomes 200 ms, and 50 ms
    // becomes no pause at all.
    m_sleeper->pause(milliseconds / kPauseStepMs * kPauseStepMs, [this] { return ending(); });
}

void TSendThread::guardedPass(int &idle)
{
    // A failing task query must not end the queue for good: the pass is reported and the thread
    // tries again at its next wake-up.
    try {
        // Only an Idle pass raises the count.
        if (submitPass() == Pass::Idle)
            ++idle;
    } catch (const AppError &error) {
        m_log.QueueThreadLine(QStringLiteral("查询待处理任务失败,队列:%1:%2").arg(m_queue).arg(error.message()), 0);
    }
}

TSendThread::Pass TSendThread::submitPass()
{
    // Reset so that only this pass's refusals keep the thread awake.
    m_rowsLeftToOthers = false;
    m_log.QueueThreadLine(QStringLiteral("正在查询待处理任务,队列:%1 .... ").arg(m_queue), 1);
    const TaskDataSet rows = fetchWaitingRows();
    if (rows.empty()) {
        m_log.QueueThreadLine(QStringLiteral("无待提交任务,队列:%1,总数:%2, 休眠 .... ").arg(m_queue).arg(0), 1);
        return Pass::Idle;
    }
    m_log.QueueThreadLine(QStringLiteral("开始提交任务,队列:%1,总数:%2 .... ").arg(m_queue).arg(rows.size()), 1);
    visitRows(rows);
    // The counts come from m_claims after the pass; refused displays keep the thread from its
    // end-of-round sleep.
    const int refused = m_claims.refusedCount();
    m_rowsLeftToOthers = refused > 0;
    if (m_rowsLeftToOthers)
        m_log.QueueThreadLine(QStringLiteral("%1个屏正由其他席位发送,稍后再试,队列:%2").arg(refused).arg(m_queue), 1);
    if (m_claims.lostCount() > 0)
        m_log.QueueThreadLine(
            QStringLiteral("%1个屏的发送权随数据库连接失效,已重新确认,队列:%2").arg(m_claims.lostCount()).arg(m_queue),
            0);
    // With results still pending, the claims stay held until runResultBatch releases them after
    // the save.
    if (m_results.empty())
        releaseClaims();
    return Pass::Worked;
}

TaskDataSet TSendThread::fetchWaitingRows()
{
    // Program tasks come first. Command tasks are fetched only when no program task waits, and
    // both are limited by the queue and m_threadSendCount.
    const std::lock_guard queryLock(ProcessState::instance().queryLock);
    const QSqlDatabase db = Database::local();
    TaskDataSet rows = FetchIntoDataSet(db, TaskQueries::programTasks(m_queue, m_threadSendCount));
    if (rows.empty())
        rows = FetchIntoDataSet(db, TaskQueries::commandTasks(m_queue, m_threadSendCount));
    return rows;
}

void TSendThread::visitRows(const TaskDataSet &rows)
{
    const SettingsValues settings = m_settings();
    // Built per pass from the current settings. Page data goes through pageData, which adds the
    // settle pause and the bitmap lock.
    const TaskSubmitter submitter(
        {settings.serverIp, settings.serverPort, settings.sendTimeoutMs},
        [this](int programId, int width, int height) { return pageData(programId, width, height); },
        [this](const QString &line, int level) { m_log.QueueThreadLine(line, level); });
    std::unique_ptr<TGatewayClient> client = newClient();
    // Counts Failed results since the last new client. On the row after the sixth failure (more
    // than kMaxFailuresPerClient), the client is replaced after a 500 ms pause.
    int failures = 0;
    CurrentDisplay current;
    // Prepared anew for each display: a statement prepared on a connection that was lost and
    // opened again since cannot run.
    const auto loadPlayList = [](int displayId) {
        const std::lock_guard queryLock(ProcessState::instance().queryLock);
        return PlayListQuery(Database::local()).LoadPlayList(displayId);
    };
    // Remaining rows stay waiting in the table for a later pass.
    for (const TaskRecord &row : rows) {
        if (m_stopRequested)
            break;
        try {
            if (failures > kMaxFailuresPerClient) {
                client.reset();
                pause(kClientReplacePauseMs);
                client = newClient();
                failures = 0;
            }
            if (ending())
                break;
            // Rows whose display this thread cannot claim, or that no longer wait, are skipped
            // without a log line.
            if (!mayNowSubmit(row))
                continue;
            current.switchTo(row.intValue(QStringLiteral("DI_ID")), row.textValue(QStringLiteral("DI_GPRSNum")),
                             loadPlayList);
            // A display without a GPRS number is logged and its row left unsent.
            if (current.number().isEmpty()) {
                m_log.QueueThreadLine(QStringLiteral("未指定GPRS编号,队列:%1,屏:%2 ")
                                          .arg(m_queue)
                                          .arg(row.textValue(QStringLiteral("DI_Name"))),
                                      1);
                continue;
            }
            // Named before the send: once a task went out, nothing may keep its result from the list.
            const QString task = taskName(row);
            ResultStatements::Outcome outcome;
            const TaskSubmitter::Result result =
                submitter.submit(*client, row, current.number(), current.playList(), outcome);
            // An Unknown result records nothing and does not count as a failure.
            if (result == TaskSubmitter::Result::Unknown)
                continue;
            if (result == TaskSubmitter::Result::Failed)
                ++failures;
            for (const ResultStatements::Line &line : outcome.lines)
                m_log.QueueThreadLine(line.text, line.level);
            // Recorded before any save, so that the result is kept even if a later step throws.
            m_results.push_back(
                {QStringLiteral("%1,结果:%2").arg(task, resultWord(result)), std::move(outcome.statements)});
            // With shared claims, the result is saved at once while the display is still claimed.
            if (m_claims.shared())
                saveWhileClaimed();
            if (result == TaskSubmitter::Result::Failed)
                pause(kFailurePauseMs);
        } catch (const AppError &error) {
            // A row that throws is logged and the loop goes on; the failure count stays as it was.
            reportRowError(row, error.message());
        } catch (const std::exception &error) {
            reportRowError(row, QString::fromUtf8(error.what()));
        }
    }
}

bool TSendThread::mayNowSubmit(const TaskRecord &row)
{
    return m_claims.mayNowSubmit(Database::local(), row.intValue(QStringLiteral("DI_ID")),
                                 row.intValue(QStringLiteral("rid")));
}

void TSendThread::releaseClaims()
{
    try {
        // A failed release is only logged.
        m_claims.releaseAll(Database::local());
    } catch (const AppError &error) {
        // The claims then end with the connection, at the latest when the thread ends.
        m_log.QueueThreadLine(error.message(), 0);
    }
}

void TSendThread::reportRowError(const TaskRecord &row, const QString &message)
{
    m_log.QueueThreadLine(
        QStringLiteral("屏:(%1):%2 发生异常:%3")
            .arg(row.textValue(QStringLiteral("DI_Name")), row.textValue(QStringLiteral("PI_CMDSTR")), message),
        1);
}

std::unique_ptr<TGatewayClient> TSendThread::newClient()
{
    // The receive time-out is read when the client is made. The settings source, sleeper and
    // message callback let it follow live settings, stop on interruption and log into this
    // thread's log.
    auto client = std::make_unique<TGatewayClient>(m_settings().recvTimeoutMs);
    client->setSettingsSource(m_settings);
    client->setSleeper(m_sleeper);
    client->setMessageCallback(
        [this](TGatewayClient *, const QString &text, int level) { m_log.QueueThreadLine(text, level); });
    return client;
}

DisplayData TSendThread::pageData(int programId, int width, int height) const
{
    // The settle pause comes before the lock, so queues do not wait on each other's pauses.
    m_sleeper->pause(kPageSettleMs, [this] { return ending(); });
    const std::lock_guard bitmapLock(ProcessState::instance().bitmapLock);
    return m_services.pageData(programId, width, height);
}

// Each try after a failed batch, and each try with nothing pending, pauses sendWaitMs. The result
// is whether m_results is empty after the last try.
bool TSendThread::saveResults()
{
    for (int attempt = 0; attempt < kSaveTries; ++attempt) {
        if (!m_results.empty()) {
            if (saveResultBatch())
                return true;
            m_log.QueueThreadLine(QStringLiteral("  保存日志失败,队列:%1").arg(m_queue), 0);
        }
        pause(m_settings().sendWaitMs);
    }
    return m_results.empty();
}

void TSendThread::saveWhileClaimed()
{
    // Claims are kept, because later rows of the pass may still need them. A failed batch leaves
    // the results pending for saveResults.
    const std::lock_guard writeLock(ProcessState::instance().databaseWriteLock);
    runResultBatch(Claims::Keep);
}

bool TSendThread::saveResultBatch()
{
    // The waiting line is queued before blocking on the write lock, so the log shows what the
    // thread waits for.
    queueSaveLine();
    const std::lock_guard writeLock(ProcessState::instance().databaseWriteLock);
    return runResultBatch(Claims::Release);
}

void TSendThread::saveBeforeExit()
{
    if (m_results.empty())
        return;
    // The whole last save, including the lock wait, must fit in kExitSaveMs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kExitSaveMs);
    const auto remainingMs = [&deadline] {
        // Clamped at zero, so a passed deadline gives a zero lock wait rather than a negative one.
        // For example, a lock taken after 300 ms leaves 700 ms for the database.
        return std::max<qint64>(
            0,
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
    };
    queueSaveLine();
    std::unique_lock writeLock(ProcessState::instance().databaseWriteLock, std::defer_lock);
    while (!writeLock.try_lock() && remainingMs() > 0)
        std::this_thread::sleep_for(kExitLockPoll);
    // Without the lock nothing is saved, and every pending result is logged below.
    if (writeLock.owns_lock()) {
        try {
            Database::limitLockWait(Database::local(), static_cast<int>(remainingMs()));
            runResultBatch(Claims::Release);
        } catch (const AppError &error) {
            m_log.QueueThreadLine(error.message(), 0);
        }
    }
    // After a successful batch m_results is empty, so only results that were not saved are logged
    // here.
    for (const PendingResult &result : m_results)
        m_log.QueueThreadLine(QStringLiteral("未保存的提交结果,队列:%1,%2").arg(m_queue).arg(result.task), 0);
    m_log.flushBeforeSleep();
}

void TSendThread::queueSaveLine()
{
    m_log.QueueThreadLine(
        QStringLiteral("等待保存提交结果,队列:%1,总数:%2 .... ").arg(m_queue).arg(pendingStatementCount()), 1);
}

std::size_t TSendThread::pendingStatementCount() const
{
    std::size_t count = 0;
    // The total counts statements, not tasks.
    for (const PendingResult &result : m_results)
        count += result.statements.size();
    return count;
}

std::vector<BoundStatement> TSendThread::pendingStatements() const
{
    std::vector<BoundStatement> statements;
    // Statements are flattened in task order into one batch.
    for (const PendingResult &result : m_results)
        statements.insert(statements.end(), result.statements.begin(), result.statements.end());
    return statements;
}

bool TSendThread::runResultBatch(Claims claims)
{
    int saved = 0;
    try {
        const StatementBatch batch([this](const QString &line) { m_log.QueueThreadLine(line, 0); },
                                   [this](int milliseconds) { pause(milliseconds); });
        // The caller holds the database write lock. A throwing batch leaves m_results untouched
        // for the next try.
        saved = batch.RunStatementBatch(Database::local(), pendingStatements());
        // Cleared before the claims are released, so a claim is given up only after the results
        // are stored.
        m_results.clear();
        if (claims == Claims::Release)
            releaseClaims();
    } catch (const AppError &error) {
        // The batch as a whole failed: the results stay for the next try.
        m_log.QueueThreadLine(error.message(), 0);
        return false;
    }
    m_log.QueueThreadLine(QStringLiteral("完成保存提交结果,队列:%1,总数:%2 .... ").arg(m_queue).arg(saved), 1);
    // The callback is optional.
    if (m_services.resultsSaved)
        m_services.resultsSaved();
    return true;
}
