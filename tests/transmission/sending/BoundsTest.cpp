#include "GatewaySimulatorProcess.h"
#include "ProducerHarness.h"
#include "QtPrinters.h"
#include "StalledListener.h"

#include "common/ProcessState.h"
#include "data/SqlStatement.h"
#include "transmission/sending/StatusRefresh.h"
#include "transmission/sending/TSendThread.h"
#include "transmission/tasks/TaskTable.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>
#include <utility>

namespace {

// Records the pauses of send threads and their gateway clients instead of sleeping.
class PauseRecorder final : public Sleeper
{
public:
    void pause(int milliseconds, const Stop &) override
    {
        const std::lock_guard lock(m_mutex);
        m_pauses.push_back(milliseconds);
    }
    // The pauses recorded since the last call.
    std::vector<int> take()
    {
        const std::lock_guard lock(m_mutex);
        return std::exchange(m_pauses, {});
    }

private:
    std::mutex m_mutex;
    std::vector<int> m_pauses;
};

// A pool and producer for displays 5 and 6, both in queue 0.
class BoundsHarness : public ProducerHarness
{
public:
    explicit BoundsHarness(int port)
        : ProducerHarness(port)
    {
        for (int id : {5, 6}) {
            addDisplay(id, QStringLiteral("屏%1").arg(id), QStringLiteral("BX-GP00000%1").arg(id));
            tree.add(id, QStringLiteral("屏%1").arg(id), QStringLiteral("BX-GP00000%1").arg(id));
        }
        pool.setSleeper(pauses);
    }

    // One task row for display 5 for each of the first count commands of the command list.
    void queueCommands(int count)
    {
        const TaskTable tasks(db());
        const std::vector<TaskCommand> &commands = TaskCommand::selectedDisplayCommands();
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(
                tasks.InsertTask({i + 1, 5, commands.at(i).caption, commands.at(i).caption, QStringLiteral("屏5"),
                                  QStringLiteral("BX-GP000005"), commands.at(i).code, 0}));
        pool.QueueThreadFor(5, QStringLiteral("屏5"));
        pool.StartMarkedQueues();
    }

    QStringList submitStates() const
    {
        return column(QStringLiteral("SELECT SubmitState FROM TabTasklist ORDER BY rid"));
    }

    // Whether every row has its outcome saved and the queue's thread sleeps again.
    bool settled(int rows) const
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM TabTasklist WHERE SendDate IS NOT NULL AND SendDate<>''"))
            == rows
            && pool.thread(0)->isAsleep();
    }

    std::shared_ptr<PauseRecorder> pauses = std::make_shared<PauseRecorder>();
};

// Against a gateway whose accept queue is full, the pass hangs in its first connect. The console's
// exit (shutdown flag, then every thread asked to end) and marqueelinkctl's time limit (the threads
// asked to end) both finish within two seconds and one SendWaitMS; the rows stay unsubmitted.
TEST(SendingBounds, EndingThreadsWhileTheGatewayAcceptsNoConnection)
{
    StalledListener gateway;
    ASSERT_TRUE(gateway.stalled()) << "a connect to the full accept queue completed";
    struct Case
    {
        const char *name;
        bool shutdownFlag;
    };
    for (const Case &c : {Case{"console exit", true}, Case{"terminate request", false}}) {
        BoundsHarness h(gateway.port());
        // The system's connect time-out, formerly about two minutes per attempt.
        h.settings.tcpConnTimeoutMs = 0;
        h.settings.sendTimeoutMs = 8000;
        h.settings.sendWaitMs = 1000;
        h.pool.setSleeper(std::make_shared<ThreadSleeper>());
        h.producer.produceCommand(TaskCommand::selectedDisplayCommands().front());
        ASSERT_TRUE(SendingFixture::waitUntil([&] { return h.log.contains(QStringLiteral("  开始强制开电(屏5)")); }))
            << c.name;
        QElapsedTimer timer;
        timer.start();
        if (c.shutdownFlag)
            ProcessState::instance().shutdown.store(true);
        h.pool.TerminateAll();
        EXPECT_LT(timer.elapsed(), 2000 + h.settings.sendWaitMs) << c.name;
        EXPECT_EQ(h.submitStates(), (QStringList{"未提交", "未提交"})) << c.name;
        EXPECT_EQ(h.scalar(QStringLiteral("SELECT COUNT(*) FROM Tab_SendLog")), 0) << c.name;
    }
}

// Each acknowledgement comes 6 s after its frame, later than the frame's 40 polls (about 4 s) but
// while the next frame is polled: none may count for the next task.
TEST(SendingBounds, LateAcknowledgementsAreNeverCreditedToAnotherTask)
{
    const QTemporaryDir logFolder;
    const QString frameLog = logFolder.filePath(QStringLiteral("frames.log"));
    GatewaySimulatorProcess gateway(
        {QStringLiteral("--fault"), QStringLiteral("slow-ack:6000"), QStringLiteral("--log"), frameLog});
    ASSERT_TRUE(gateway.started()) << qPrintable(gateway.errorOutput());
    BoundsHarness h(gateway.port());
    h.queueCommands(3);
    ASSERT_TRUE(SendingFixture::waitUntil([&] { return h.settled(3); }, 60000)) << qPrintable(h.log.lines().join('\n'));
    EXPECT_EQ(h.submitStates(), (QStringList{"未提交", "未提交", "未提交"}));
    EXPECT_EQ(h.scalar(QStringLiteral("SELECT COUNT(*) FROM Tab_SendLog")), 0);
    QFile log(frameLog);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll().count('\n'), 3) << "every frame reached the gateway";
}

// An idle pass waits ten times SendWaitMS for results to save and once more after the pass, then
// the thread sleeps until woken; the third idle pass in a row sends it to sleep at once.
TEST(SendingPacing, IdlePassesAndTheIdleRule)
{
    BoundsHarness h(ProducerHarness::closedPort());
    h.settings.sendWaitMs = 1000;
    const QString idleLine = QStringLiteral("无待提交任务,队列:0,总数:0, 休眠 .... ");
    const int pausesPerWakeUp[] = {11, 11, 10, 11};
    int wakeUps = 0;
    for (int pauses : pausesPerWakeUp) {
        h.pool.QueueThreadFor(5, QStringLiteral("屏5"));
        h.pool.StartMarkedQueues();
        ++wakeUps;
        ASSERT_TRUE(SendingFixture::waitUntil([&] {
            return h.log.count(idleLine) == wakeUps && h.pool.thread(0)->isAsleep();
        })) << wakeUps;
        EXPECT_EQ(h.pauses->take(), std::vector<int>(static_cast<std::size_t>(pauses), 1000)) << "wake-up " << wakeUps;
    }
}

TEST(SendingPacing, AChangedSendWaitReachesARunningThread)
{
    BoundsHarness h(ProducerHarness::closedPort());
    const QString idleLine = QStringLiteral("无待提交任务,队列:0,总数:0, 休眠 .... ");
    int wakeUps = 0;
    // As the time-out dialog's OK does, between two wake-ups of the same thread.
    for (int sendWaitMs : {1000, 2000}) {
        h.settings.sendWaitMs = sendWaitMs;
        h.pool.QueueThreadFor(5, QStringLiteral("屏5"));
        h.pool.StartMarkedQueues();
        ++wakeUps;
        ASSERT_TRUE(SendingFixture::waitUntil(
            [&] { return h.log.count(idleLine) == wakeUps && h.pool.thread(0)->isAsleep(); }));
        EXPECT_EQ(h.pauses->take(), std::vector<int>(11, sendWaitMs));
    }
    EXPECT_EQ(h.pool.count(), 1) << "the same thread served both wake-ups";
}

// Every task fails at once (connection refused): a second after each failure, and half a second
// before the client is replaced once more than five tasks of the pass have failed.
TEST(SendingPacing, FailedTasksAndTheClientReplacedAfterMoreThanFiveFailures)
{
    BoundsHarness h(ProducerHarness::closedPort());
    h.settings.sendWaitMs = 300;
    h.queueCommands(7);
    ASSERT_TRUE(SendingFixture::waitUntil([&] { return h.settled(7); })) << qPrintable(h.log.lines().join('\n'));
    EXPECT_EQ(h.pauses->take(), (std::vector<int>{1000, 1000, 1000, 1000, 1000, 1000, 500, 1000, 300}));
    EXPECT_EQ(h.log.lines().filter(QStringLiteral("连接设备失败:")).size(), 7);
    EXPECT_EQ(h.submitStates(), QStringList(7, QStringLiteral("未提交")));
}

// A trigger rolls back every batch: each of the ten tries to save fails (its statement is tried
// ten times, a tenth of a second apart), is logged and followed by a pause of SendWaitMS.
TEST(SendingPacing, AFailingSaveIsTriedTenTimesWithAPauseAfterEach)
{
    BoundsHarness h(ProducerHarness::closedPort());
    h.settings.sendWaitMs = 300;
    SqlStatement::execute(h.db(),
                          QStringLiteral("CREATE TRIGGER refuse_results BEFORE UPDATE ON TabTasklist "
                                         "BEGIN SELECT RAISE(ROLLBACK, 'disk full'); END"));
    h.queueCommands(1);
    const QString failure = QStringLiteral("  保存日志失败,队列:0");
    ASSERT_TRUE(SendingFixture::waitUntil([&] { return h.log.count(failure) == 10 && h.pool.thread(0)->isAsleep(); }))
        << qPrintable(h.log.lines().join('\n'));
    std::vector<int> expected{1000};
    for (int attempt = 0; attempt < 10; ++attempt) {
        expected.insert(expected.end(), 9, 100);
        expected.push_back(300);
    }
    expected.push_back(300);
    EXPECT_EQ(h.pauses->take(), expected);
    EXPECT_EQ(h.submitStates(), QStringList{"未提交"});
}

class RefreshHarness : public SendingFixture
{
public:
    StatusRefresh refresh()
    {
        return StatusRefresh({[this](const QString &line) { log.add(line); },
                              [this](const QString &line) { log.add(line); },
                              [this](int panel, const QString &text) { panels[panel] = text; }, [] {}, [] {},
                              [this] { return busy; }, [this](bool on) { busy = on; }},
                             [this] { return settings; });
    }

    SettingsValues settings;
    QMap<int, QString> panels;
    bool busy = false;
    FakeDisplayTree tree;
};

// With TcpConnTimeoutMS 0 the refresh that runs at start waits for the status port no longer than
// SendTimeoutMS, then gives up and releases the busy flag.
TEST(SendingBounds, OnlineRefreshAgainstAGatewayThatAcceptsNoConnection)
{
    StalledListener status;
    ASSERT_TRUE(status.stalled()) << "a connect to the full accept queue completed";
    RefreshHarness h;
    h.settings = h.settingsFor(status.port() - 1);
    h.settings.tcpConnTimeoutMs = 0;
    h.settings.sendTimeoutMs = 1000;
    h.tree.add(5, QStringLiteral("屏5"), QStringLiteral("BX-GP000005"));
    QElapsedTimer timer;
    timer.start();
    h.refresh().refreshOnline(h.tree);
    EXPECT_GE(timer.elapsed(), h.settings.sendTimeoutMs - 50);
    EXPECT_LT(timer.elapsed(), h.settings.sendTimeoutMs + 2000);
    EXPECT_FALSE(h.busy);
    EXPECT_EQ(h.tree.onlineCount(), 0);
    EXPECT_TRUE(h.log.anyStartsWith(QStringLiteral("连接设备失败:Windows socket error: Error: [10060] - [TimedOut]")))
        << qPrintable(h.log.lines().join('\n'));
}

TEST(SendingBounds, AnOnlineReplyOfTheMostNumbersMarksEveryDisplay)
{
    GatewaySimulatorProcess gateway({QStringLiteral("--fault"), QStringLiteral("full-online")});
    ASSERT_TRUE(gateway.started()) << qPrintable(gateway.errorOutput());
    RefreshHarness h;
    h.settings = h.settingsFor(gateway.port());
    for (int i = 0; i < 255; ++i)
        h.tree.add(i + 1, QString::number(i), QStringLiteral("OV%1").arg(i, 9, 10, QLatin1Char('0')), false, false);
    h.tree.add(1000, QStringLiteral("不在线"), QStringLiteral("BX-GP001000"), false, true);
    h.refresh().refreshOnline(h.tree);
    EXPECT_EQ(h.tree.onlineCount(), 255);
    EXPECT_FALSE(h.tree.isOnline(1000));
    EXPECT_TRUE(h.panels.value(2).startsWith(QStringLiteral("在线总数:255  脱机总数:1 ")))
        << qPrintable(h.panels.value(2));
}

} // namespace
