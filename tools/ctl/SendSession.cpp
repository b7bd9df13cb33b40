#include "SendSession.h"

#include "CtlLog.h"
#include "TargetSelection.h"

#include "common/AppError.h"
#include "common/ProcessState.h"
#include "common/Settings.h"
#include "data/Database.h"
#include "data/SqlStatement.h"
#include "programs/DisplayDataConverter.h"
#include "transmission/sending/TSendThread.h"
#include "transmission/tasks/TaskWords.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSet>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <functional>

namespace {

// The rows are looked at again after each saved batch of results, and at least this often.
constexpr int kPollMs = 100;
// The queues count as finished once they have slept this long without interruption: a woken
// thread still reads as asleep until it runs.
constexpr qint64 kAsleepToFinishMs = 900;

// Every line goes to the log file; standard error shows it when asked.
CtlLog::Line logLine(bool shown)
{
    return shown ? CtlLog::toFileAnd(stderr) : CtlLog::toFile();
}

int lastRid()
{
    SqlStatement statement(Database::local(), QStringLiteral("SELECT MAX(rid) FROM TabTasklist"));
    statement.exec();
    return statement.next() ? statement.value(0).toInt() : 0;
}

struct TaskState
{
    int rid;
    int displayId;
    QString line;
    bool submitted;
};

// The rows of this run: added after the run began, under the numbers its command took. Another
// desk on the same database adds rows meanwhile under numbers of its own.
// Rows re-armed by the run keep their earlier rid.
std::vector<TaskState> tasksOfRun(int ridBefore, const TaskProducer::Numbers &numbers, const QSet<int> &rearmed)
{
    std::vector<TaskState> tasks;
    SqlStatement statement(Database::local(),
                           QStringLiteral("SELECT * FROM TabTasklist WHERE CMDID>=? AND CMDID<? ORDER BY rid"));
    statement.bindAll({numbers.first, numbers.next}).exec();
    while (statement.next()) {
        if (statement.intValue(QStringLiteral("rid")) <= ridBefore
            && !rearmed.contains(statement.intValue(QStringLiteral("rid"))))
            continue;
        const QString state = statement.textValue(QStringLiteral("SubmitState"));
        tasks.push_back({statement.intValue(QStringLiteral("rid")), statement.intValue(QStringLiteral("DI_ID")),
                         QStringList{state, statement.textValue(QStringLiteral("DI_Name")),
                                     statement.textValue(QStringLiteral("DI_GPRSNum")),
                                     statement.textValue(QStringLiteral("PI_Matter"))}
                             .join(QLatin1Char('\t')),
                         state == TaskWords::kSubmitted});
    }
    return tasks;
}

std::vector<int> waitingDisplays(const std::vector<TaskState> &tasks, const QSet<int> &submitted)
{
    std::vector<int> displays;
    for (const TaskState &task : tasks)
        if (!submitted.contains(task.rid))
            displays.push_back(task.displayId);
    return displays;
}

SendServices sendServices(bool verbose, std::function<void()> resultsSaved)
{
    return {logLine(verbose), &DisplayDataConverter::onSendThread, std::move(resultsSaved)};
}

} // namespace

SendSession::SendSession(TargetSelection &targets, bool verbose)
    : m_lastRidBefore(lastRid())
    , m_pool(sendServices(verbose, m_saves.notice()), logLine(verbose))
    , m_producer(m_pool, targets,
                 {[](const SendConfirmation &) { return SendConfirmation::Answer::Go; }, logLine(true),
                  logLine(verbose), [] {}, [] { QCoreApplication::processEvents(); }})
{
}

int SendSession::waitForResults(const QDeadlineTimer &deadline, int timeoutSeconds)
{
    QTextStream out(stdout);
    QSet<int> printed;
    const auto printSubmitted = [&](const std::vector<TaskState> &tasks) {
        for (const TaskState &task : tasks)
            if (task.submitted && !printed.contains(task.rid)) {
                out << task.line << Qt::endl;
                printed.insert(task.rid);
            }
    };
    // The unsubmitted tasks' lines; their count.
    const auto printUnsubmitted = [&](const std::vector<TaskState> &tasks) {
        int unsubmitted = 0;
        for (const TaskState &task : tasks)
            if (!task.submitted) {
                out << task.line << Qt::endl;
                ++unsubmitted;
            }
        return unsubmitted;
    };
    QElapsedTimer asleep;
    for (;;) {
        std::vector<TaskState> tasks = tasksOfRun(m_lastRidBefore, numbersOfRun(), m_rearmedRids);
        if (tasks.empty())
            throw AppError(QStringLiteral("没有发送任务！"));
        printSubmitted(tasks);
        if (printed.size() == static_cast<qsizetype>(tasks.size())) {
            stopAfterTasksInHand(deadline);
            return 0;
        }
        if (!queuesAsleep())
            asleep.invalidate();
        else if (!asleep.isValid())
            asleep.start();
        if ((asleep.isValid() && asleep.elapsed() >= kAsleepToFinishMs)
            || !anyServed(waitingDisplays(tasks, printed))) {
            printUnsubmitted(tasks);
            return 1;
        }
        const bool stopped = ProcessState::instance().shutdown.load();
        if (deadline.hasExpired() || stopped) {
            // Every wait of the threads ends at this request; what they acknowledged meanwhile is saved first.
            m_pool.TerminateAll();
            tasks = tasksOfRun(m_lastRidBefore, numbersOfRun(), m_rearmedRids);
            printSubmitted(tasks);
            const QString left = QStringLiteral("%1个任务未提交").arg(printUnsubmitted(tasks));
            QTextStream(stderr) << (stopped ? QStringLiteral("收到退出信号,%1").arg(left)
                                            : timeoutLine(timeoutSeconds, left))
                                << Qt::endl;
            return 1;
        }
        QCoreApplication::processEvents();
        m_saves.waitForNext(std::chrono::milliseconds(kPollMs));
    }
}

void SendSession::watch(TaskProducer::Numbers numbers, const std::vector<int> &rearmedRids)
{
    m_watchedNumbers = numbers;
    m_rearmedRids = QSet<int>(rearmedRids.begin(), rearmedRids.end());
}

TaskProducer::Numbers SendSession::numbersOfRun() const
{
    return m_watchedNumbers ? *m_watchedNumbers : m_producer.lastNumbers();
}

QString SendSession::timeoutLine(int timeoutSeconds, const QString &outcome)
{
    return QStringLiteral("已到超时时间%1秒,%2").arg(timeoutSeconds).arg(outcome);
}

bool SendSession::anyServed(const std::vector<int> &displayIds) const
{
    // A task whose queue could not start is never sent in this run: waiting for it is pointless.
    return std::any_of(displayIds.begin(), displayIds.end(), [this](int id) { return m_pool.serves(id); });
}

void SendSession::stopAfterTasksInHand(const QDeadlineTimer &deadline)
{
    m_pool.StopAll();
    while (queuesSubmitting() && !deadline.hasExpired())
        QThread::msleep(kPollMs / 10);
}

bool SendSession::queuesSubmitting() const
{
    for (int slot = 0; slot < m_pool.count(); ++slot)
        if (m_pool.thread(slot)->submitting())
            return true;
    return false;
}

bool SendSession::queuesAsleep() const
{
    // A thread that could not open its connection has ended: it counts as asleep.
    for (int slot = 0; slot < m_pool.count(); ++slot) {
        const TSendThread *thread = m_pool.thread(slot);
        if (!thread->isAsleep() && !thread->failedToOpen())
            return false;
    }
    return true;
}
