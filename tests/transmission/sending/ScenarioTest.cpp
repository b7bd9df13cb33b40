/*
 * Scenario tests of the sending side against a gateway simulator process that logs each frame it
 * receives and writes state files named after display numbers. Scenario registers displays 5 and
 * 19 in both the database and the tree, points the settings at the simulator and sets kMaxTransNo
 * to 0. Tests then produce commands through the producer, or mark and start queues on the pool
 * directly. They poll with SendingFixture::waitUntil until rows carry a send date, then compare
 * task states, frames, the send log table, log lines and state files. StatusRefresh is wired to
 * the scenario's log, panels and busy flag so its effects can be read back.
 */
#include "GatewayFrameLog.h"
#include "GatewaySimulatorProcess.h"
#include "ProducerHarness.h"
#include "QtPrinters.h"
#include "ScriptedDialogService.h"

#include "common/ProcessState.h"
#include "data/Database.h"
#include "data/Parameters.h"
#include "data/SqlStatement.h"
#include "data/Transaction.h"
#include "transmission/sending/StatusRefresh.h"
#include "transmission/sending/TSendThread.h"
#include "transmission/tasks/TaskTable.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// A gateway simulator with a frame log, and a producer whose settings point at it.
class Scenario : public ProducerHarness
{
public:
    // The base is built before the gateway member, so frameLog() and stateDir() can use the
    // harness database folder when withLog runs.
    explicit Scenario(const QStringList &arguments)
        : ProducerHarness(0)
        , gateway(withLog(arguments))
    {
        settings.serverPort = gateway.port();
        addDisplay(5, QStringLiteral("屏A"), QStringLiteral("BX-GP000005"));
        addDisplay(19, QStringLiteral("屏B"), QStringLiteral("BX-GP000019"));
        tree.add(5, QStringLiteral("屏A"), QStringLiteral("BX-GP000005"));
        tree.add(19, QStringLiteral("屏B"), QStringLiteral("BX-GP000019"));
        GetParamValue(db(), kMaxTransNo);
        // kMaxTransNo holds the last number handed out. From 0 the first task gets 1, and a test
        // that sets it to 40 gets 41 and 42.
        SetParamValue(db(), kMaxTransNo, 0);
    }

    QString frameLog() const { return database.folder().filePath(QStringLiteral("frames.log")); }
    QString stateDir() const { return database.folder().filePath(QStringLiteral("state")); }

    // command/transaction/number of every frame the gateway received, in order.
    QStringList frames() const { return loggedGatewayFrames(frameLog()); }

    // Gives one string per task row in rid order, such as "41|已提交|未接收|dated". The last part only
    // tells whether SendDate is set.
    QStringList taskStates() const
    {
        return column(QStringLiteral("SELECT CMDID || '|' || SubmitState || '|' || SendState || '|' || "
                                     "(CASE WHEN SendDate IS NULL OR SendDate='' THEN 'no date' ELSE 'dated' END) "
                                     "FROM TabTasklist ORDER BY rid"));
    }

    // Counts rows with a non-empty SendDate. A pass dates the rows it handled even when they stay
    // unsubmitted, so tests poll this to learn that a pass is over.
    bool allSettled(int rows) const
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM TabTasklist WHERE SendDate IS NOT NULL AND SendDate<>''"))
            == rows;
    }

    // The refreshes with their status panels and busy flag kept here.
    StatusRefresh statusRefresh(int *gridRefreshes = nullptr)
    {
        // Both log callbacks append to the same log, panel text goes into panels by index, and the
        // busy flag is read and written through the busy member. The settings lambda reads the
        // member at each call, so a later change such as a new serverPort is seen by the refresh.
        return StatusRefresh({[this](const QString &line) { log.add(line); },
                              [this](const QString &line) { log.add(line); },
                              [this](int panel, const QString &text) { panels[panel] = text; }, [] {},
                              [gridRefreshes] {
                                  // With no counter given, grid refreshes are not counted.
                                  if (gridRefreshes)
                                      ++*gridRefreshes;
                              },
                              [this] { return busy; }, [this](bool on) { busy = on; }},
                             [this] { return settings; });
    }

    GatewaySimulatorProcess gateway;
    ScriptedDialogService::Installed dialogs;
    QMap<int, QString> panels;
    // The flag StatusRefresh reads and sets through its callbacks: a send-result refresh does
    // nothing while it is true.
    bool busy = false;

private:
    QStringList withLog(QStringList arguments) const
    {
        // Every simulator gets a frame log and a state folder inside the test's database folder,
        // so each scenario reads only its own files.
        arguments << QStringLiteral("--log") << frameLog() << QStringLiteral("--state-dir") << stateDir();
        return arguments;
    }
};

TEST(SendingScenario, PowerOnForTwoDisplaysIsSubmittedAndLogged)
{
    Scenario s({});
    ASSERT_TRUE(s.gateway.started()) << qPrintable(s.gateway.errorOutput());
    // The two tasks will be numbered 41 and 42.
    SetParamValue(s.db(), kMaxTransNo, 40);
    s.producer.produceCommand(TaskCommand::selectedDisplayCommands().front());
    ASSERT_TRUE(SendingFixture::waitUntil([&] { return s.allSettled(2); })) << qPrintable(s.log.lines().join('\n'));
    // The rows are submitted but not yet received: SendState changes only through
    // refreshSendResults.
    EXPECT_EQ(s.taskStates(), (QStringList{"41|已提交|未接收|dated", "42|已提交|未接收|dated"}));
    EXPECT_EQ(s.frames(), (QStringList{"248/41/BX-GP000005", "248/42/BX-GP000019"}));
    EXPECT_EQ(s.column(QStringLiteral(
                  "SELECT DI_ID || '|' || PI_ID || '|' || PI_Single || '|' || DI_Name || '|' || PI_Matter "
                  "|| '|' || Result || '|' || Remark FROM Tab_SendLog ORDER BY DI_ID")),
              (QStringList{"5|0|0|屏A|开电|成功|未上传", "19|0|0|屏B|开电|成功|未上传"}));
    // These lines are polled, because they may be written after the rows already carry their
    // dates.
    for (const char *line : {"队列[0]:启动发送任务成功", "  开始强制开电(屏A)", "成功:(屏A):开电 ", "成功:(屏B):开电 "})
        EXPECT_TRUE(SendingFixture::waitUntil([&] { return s.log.contains(QString::fromUtf8(line)); }, 5000)) << line;
}

TEST(SendingScenario, ProgramsGoFirstAndCarryTheStoredPage)
{
    Scenario s({});
    ASSERT_TRUE(s.gateway.started()) << qPrintable(s.gateway.errorOutput());
    s.addProgram(1, 3, 2, QStringLiteral("乙"), 5);
    s.addProgram(2, 4, 1, QStringLiteral("甲"), 5);
    for (int programId : {1, 2})
        s.keepPageImageOnlyInDatabase(programId); // the send threads fetch them from the rows
    // Only display 5 is ticked, so all programs and the waiting command go to BX-GP000005.
    s.tree.setChecked(19, false);
    s.settings.repeatCountFailed = 2; // the command goes out on the second pass of the wake-up
    // A command already waiting in the queue goes out only after the programs.
    TaskTable(s.db()).InsertTask({900, 5, QStringLiteral("校时"), QStringLiteral("校时"), QStringLiteral("屏A"),
                                  QStringLiteral("BX-GP000005"), 243, 0});
    s.dialogs->answerNext(DialogService::No); // keep the waiting command
    s.producer.sendPrograms();
    // Three rows settle: the two programs and the waiting command 900.
    ASSERT_TRUE(SendingFixture::waitUntil([&] { return s.allSettled(3); })) << qPrintable(s.log.lines().join('\n'));
    // The program frames, numbered 1 and 2 from the reset counter, come before command 900, which
    // was inserted first.
    EXPECT_EQ(s.frames(), (QStringList{"250/1/BX-GP000005", "250/2/BX-GP000005", "243/900/BX-GP000005"}));
    EXPECT_EQ(s.column(QStringLiteral("SELECT PI_ID || '|' || PA_SubmitState FROM Tab_ProgramAttach ORDER BY PI_ID")),
              (QStringList{"1|已提交", "2|已提交"}));
    EXPECT_EQ(
        s.column(QStringLiteral("SELECT PI_Single || '|' || PI_Matter FROM Tab_SendLog WHERE PI_ID>0 ORDER BY PI_ID")),
        (QStringList{"3|乙", "4|甲"}));
    EXPECT_TRUE(s.log.contains(QStringLiteral("成功:提交节目编号:4 名称:甲 数量:1 (屏A) ")));

    // The simulator stores the page it received for BX-GP000005. Its size and five pixels, corners
    // included, must match the sample page.
    const QImage page(QDir(s.stateDir()).filePath(QStringLiteral("BX-GP000005.png")));
    ASSERT_EQ(page.size(), QSize(160, 112));
    const QImage expected = SendingFixture::samplePage();
    for (const QPoint point : {QPoint(0, 0), QPoint(39, 19), QPoint(90, 70), QPoint(60, 50), QPoint(159, 111)})
        EXPECT_EQ(page.pixel(point), expected.pixel(point)) << point.x() << "," << point.y();
    QFile state(QDir(s.stateDir()).filePath(QStringLiteral("BX-GP000005.json")));
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    const QJsonObject json = QJsonDocument::fromJson(state.readAll()).object();
    EXPECT_EQ(json.value(QStringLiteral("playList")).toVariant().toList(), (QVariantList{0, 1}));
}

TEST(SendingScenario, OnePassCopesWithEveryKindOfRow)
{
    Scenario s({});
    ASSERT_TRUE(s.gateway.started()) << qPrintable(s.gateway.errorOutput());
    // Display 7 has an empty number, so its row cannot be sent.
    s.addDisplay(7, QStringLiteral("屏C"), QString());
    s.addDisplay(11, QStringLiteral("屏D"), QStringLiteral("BX-GP000011"), QStringLiteral("07:00-0"));
    const TaskTable tasks(s.db());
    const TaskRow rows[] = {
        // Any caption but "开电" switches the display off.
        {1, 5, QStringLiteral("关电"), QStringLiteral("关电"), QStringLiteral("屏A"), QStringLiteral("BX-GP000005"),
         248, 0},
        // A second row of the same display goes to the number read from the first.
        {2, 5, QStringLiteral("校时"), QStringLiteral("校时"), QStringLiteral("屏A"), QStringLiteral("BX-GP000099"),
         243, 0},
        {3, 19, QStringLiteral("神秘"), QStringLiteral("神秘"), QStringLiteral("屏B"), QStringLiteral("BX-GP000019"),
         199, 0},
        {4, 7, QStringLiteral("开电"), QStringLiteral("开电"), QStringLiteral("屏C"), QString(), 248, 0},
        // A schedule too short to hold its times.
        {5, 11, QStringLiteral("定时开关机"), QStringLiteral("定时开关机"), QStringLiteral("屏D"),
         QStringLiteral("BX-GP000011"), 247, 0},
    };
    for (const TaskRow &row : rows)
        ASSERT_TRUE(tasks.InsertTask(row));
    // Only the queue of display 5 is marked. The log lines checked below show that its pass also
    // handles the rows of displays 19, 7 and 11.
    s.pool.QueueThreadFor(5, QStringLiteral("屏A"));
    s.pool.StartMarkedQueues();

    // Rows 3 to 5 get no date, so the wait also needs the exception line of 屏D to know the pass is
    // over.
    ASSERT_TRUE(SendingFixture::waitUntil([&] {
        return s.allSettled(2) && s.log.anyStartsWith(QStringLiteral("屏:(屏D)"));
    })) << qPrintable(s.log.lines().join('\n'));
    // Both frames go to BX-GP000005, including row 2, which names BX-GP000099.
    EXPECT_EQ(s.frames(), (QStringList{"248/1/BX-GP000005", "243/2/BX-GP000005"}));
    EXPECT_EQ(s.taskStates(),
              (QStringList{"1|已提交|未接收|dated", "2|已提交|未接收|dated", "3|未提交|未接收|no date",
                           "4|未提交|未接收|no date", "5|未提交|未接收|no date"}));
    for (const char *line : {"  开始强制关电(屏A)", "成功:(屏A):关电 ", "成功:(屏A):校时 ", "  未知命令字神秘(屏B)",
                             "未指定GPRS编号,队列:0,屏:屏C "})
        EXPECT_TRUE(s.log.contains(QString::fromUtf8(line))) << line;
    EXPECT_TRUE(s.log.anyStartsWith(QStringLiteral("屏:(屏D):定时开关机 发生异常:")));
    QFile state(QDir(s.stateDir()).filePath(QStringLiteral("BX-GP000005.json")));
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    // The state file shows the display switched off, although row 1 carries code 248 like a
    // power-on row.
    EXPECT_EQ(QJsonDocument::fromJson(state.readAll()).object().value(QStringLiteral("power")).toString(), "off");
}

TEST(SendingScenario, StopEndsThePassAfterItsRowAndTheNextStartGoesOn)
{
    // The slow-ack fault delays each acknowledgement, so StopAll lands while the pass still has
    // rows left.
    Scenario s({QStringLiteral("--fault"), QStringLiteral("slow-ack:300")});
    ASSERT_TRUE(s.gateway.started()) << qPrintable(s.gateway.errorOutput());
    const TaskTable tasks(s.db());
    int cmdId = 0;
    for (const TaskCommand &command : TaskCommand::selectedDisplayCommands()) {
        if (command.code == TaskCommand::Power || command.code == TaskCommand::TimeSync
            || command.code == TaskCommand::Reset)
            tasks.InsertTask({++cmdId, 5, command.caption, command.caption, QStringLiteral("屏A"),
                              QStringLiteral("BX-GP000005"), command.code, 0});
    }
    // At least four rows are needed, so the stop has rows left to cut off.
    ASSERT_GE(cmdId, 4);
    s.pool.QueueThreadFor(5, QStringLiteral("屏A"));
    s.pool.StartMarkedQueues();
    ASSERT_TRUE(SendingFixture::waitUntil([&] { return !s.frames().isEmpty(); }));
    s.pool.StopAll();
    // Thread 0 asleep means the stopped pass has ended.
    ASSERT_TRUE(SendingFixture::waitUntil([&] { return s.pool.thread(0)->isAsleep(); }));
    const int sent = static_cast<int>(s.frames().size());
    EXPECT_LT(sent, cmdId) << "the pass ended before its last row";
    EXPECT_TRUE(s.allSettled(sent)) << "the results of the rows sent are saved";

    // Marking the queue again starts a new pass over the rows still waiting.
    s.pool.QueueThreadFor(5, QStringLiteral("屏A"));
    s.pool.StartMarkedQueues();
    EXPECT_TRUE(SendingFixture::waitUntil([&] { return s.allSettled(cmdId); })) << qPrintable(s.log.lines().join('\n'));
    // As many frames as rows: no row went out twice across the two passes.
    EXPECT_EQ(s.frames().size(), cmdId);
}

TEST(SendingScenario, PlayListsOfTwoDisplaysInOnePassCarryOnlyTheirOwnPrograms)
{
    Scenario s({});
    ASSERT_TRUE(s.gateway.started()) << qPrintable(s.gateway.errorOutput());
    s.addProgram(1, 1, 1, QStringLiteral("甲"), 5);
    s.addProgram(2, 2, 2, QStringLiteral("乙"), 5);
    s.addProgram(3, 3, 4, QStringLiteral("丙"), 19);
    // The play-list command is looked up by code, not by its place in the list.
    const auto &commands = TaskCommand::selectedDisplayCommands();
    const auto playList = std::find_if(commands.begin(), commands.end(), [](const TaskCommand &command) {
        return command.code == TaskCommand::PlayList;
    });
    ASSERT_NE(playList, commands.end());
    s.producer.produceCommand(*playList);
    ASSERT_TRUE(SendingFixture::waitUntil([&] { return s.allSettled(2); })) << qPrintable(s.log.lines().join('\n'));
    struct Case
    {
        const char *number;
        QVariantList playList;
    };
    // Display 5 has programs 1 and 2 and display 19 only program 3, so each play list holds only
    // its own display's entries.
    for (const Case &c : {Case{"BX-GP000005", {0, 1}}, Case{"BX-GP000019", {3}}}) {
        QFile state(QDir(s.stateDir()).filePath(QString::fromLatin1(c.number) + QStringLiteral(".json")));
        ASSERT_TRUE(state.open(QIODevice::ReadOnly)) << c.number;
        EXPECT_EQ(
            QJsonDocument::fromJson(state.readAll()).object().value(QStringLiteral("playList")).toVariant().toList(),
            c.playList)
            << c.number;
    }
}

// With all 200 queues in use, displays whose ids lie beyond them are sent to by the queues their
// id ranges wrap onto.
TEST(SendingScenario, DisplaysBeyondTheQueueRangesAreServedWhenEveryQueueIsInUse)
{
    Scenario s({});
    ASSERT_TRUE(s.gateway.started()) << qPrintable(s.gateway.errorOutput());
    // Each queue is marked through the first id of its range, queue × threadSendCount. A negative
    // result fails the test.
    for (int queue = 0; queue < SendThreadPool::kSlots; ++queue)
        ASSERT_GE(s.pool.QueueThreadFor(queue * s.settings.threadSendCount, QStringLiteral("屏%1").arg(queue)), 0);
    s.pool.StartMarkedQueues();
    // These displays are added after every queue is already running, so no queue exists for their
    // own ids.
    for (int id : {4000, 9999}) {
        const QString number = QStringLiteral("BX-GP%1").arg(id, 6, 10, QLatin1Char('0'));
        s.addDisplay(id, QStringLiteral("屏%1").arg(id), number);
        s.tree.add(id, QStringLiteral("屏%1").arg(id), number);
    }
    // With 5 and 19 unticked, only the two new displays get tasks.
    for (int id : {5, 19})
        s.tree.setChecked(id, false);
    s.producer.produceCommand(TaskCommand::selectedDisplayCommands().front());
    ASSERT_TRUE(SendingFixture::waitUntil([&] { return s.allSettled(2); })) << qPrintable(s.log.lines().join('\n'));
    // No thread is added beyond the kSlots already running.
    EXPECT_EQ(s.pool.count(), SendThreadPool::kSlots);
    EXPECT_EQ(s.taskStates(), (QStringList{"1|已提交|未接收|dated", "2|已提交|未接收|dated"}));
    QStringList frames = s.frames();
    // Sorted, because two queues may send at the same time in either order.
    frames.sort();
    EXPECT_EQ(frames, (QStringList{"248/1/BX-GP004000", "248/2/BX-GP009999"}));
}

// Results that cannot be saved stay with their queue: the queue fetches no rows until they are
// saved, so an acknowledged task is not sent again; a thread that ends with results it cannot save
// names each of their tasks in the log.
TEST(SendingScenario, UnsavedResultsAreSavedBeforeTheNextFetchAndNamedAtExit)
{
    Scenario s({});
    ASSERT_TRUE(s.gateway.started()) << qPrintable(s.gateway.errorOutput());
    DatabaseTarget target = Database::target();
    target.busyTimeoutMs = 20; // the send threads give up waiting for the lock quickly
    Database::configure(target);
    // Without this, nothing would show that the second pass skips fetching.
    s.settings.repeatCountFailed = 2; // a second pass of the same wake-up would fetch the row again
    const TaskTable tasks(s.db());
    ASSERT_TRUE(tasks.InsertTask({41, 5, QStringLiteral("开电"), QStringLiteral("开电"), QStringLiteral("屏A"),
                                  QStringLiteral("BX-GP000005"), 248, 0}));
    // A second named connection to the same database, used only to hold the write lock.
    QSqlDatabase holder = Database::open(QStringLiteral("lock-holder"), target);
    const QString saveFailed = QStringLiteral("  保存日志失败,队列:0");
    {
        // Another connection holds the write lock and never lets go while the queue runs.
        Transaction lock(holder, Transaction::Lock::Write);
        s.pool.QueueThreadFor(5, QStringLiteral("屏A"));
        s.pool.StartMarkedQueues();
        // At least twice kSaveTries failures, with the thread asleep, shows that the second pass
        // retried the save instead of fetching row 41 again.
        ASSERT_TRUE(SendingFixture::waitUntil([&] {
            return s.log.count(saveFailed) >= 2 * TSendThread::kSaveTries && s.pool.thread(0)->isAsleep();
        })) << qPrintable(s.log.lines().join('\n'));
        // One frame while the lock is held, and the row still undated and unsubmitted, because its
        // result could not be written.
        EXPECT_EQ(s.frames(), QStringList{"248/41/BX-GP000005"});
        EXPECT_EQ(s.taskStates(), QStringList{"41|未提交|未接收|no date"});
    }

    // The lock ended with the block, so this pass saves the kept result first.
    s.pool.QueueThreadFor(5, QStringLiteral("屏A"));
    s.pool.StartMarkedQueues();
    ASSERT_TRUE(SendingFixture::waitUntil([&] { return s.allSettled(1); })) << qPrintable(s.log.lines().join('\n'));
    ASSERT_TRUE(SendingFixture::waitUntil([&] { return s.pool.thread(0)->isAsleep(); }));
    EXPECT_EQ(s.taskStates(), QStringList{"41|已提交|未接收|dated"});
    EXPECT_EQ(s.frames(), QStringList{"248/41/BX-GP000005"}) << "the acknowledged task is not sent twice";
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT COUNT(*) FROM Tab_SendLog")), 1);

    // Task 42 gets rid 2, which the exit log line must name.
    ASSERT_TRUE(tasks.InsertTask({42, 5, QStringLiteral("关电"), QStringLiteral("关电"), QStringLiteral("屏A"),
                                  QStringLiteral("BX-GP000005"), 248, 0}));
    {
        Transaction lock(holder, Transaction::Lock::Write);
        const int failedBefore = s.log.count(saveFailed);
        s.pool.QueueThreadFor(5, QStringLiteral("屏A"));
        s.pool.StartMarkedQueues();
        // Waits for a new save failure, so the result of task 42 is kept when the threads are
        // ended.
        ASSERT_TRUE(SendingFixture::waitUntil([&] { return s.log.count(saveFailed) > failedBefore; }))
            << qPrintable(s.log.lines().join('\n'));
        s.pool.TerminateAll(); // ends while the lock is still held
    }
    // Drops the last handle to the connection before closing it by name.
    holder = QSqlDatabase();
    Database::close(QStringLiteral("lock-holder"));
    EXPECT_EQ(s.frames(), (QStringList{"248/41/BX-GP000005", "248/42/BX-GP000005"}));
    EXPECT_TRUE(s.log.contains(QStringLiteral("未保存的提交结果,队列:0,屏:屏A,任务:关电,rid:2,结果:成功")))
        << qPrintable(s.log.lines().join('\n'));
    // Task 41 kept its saved result, and task 42, whose result was only logged, stays unsubmitted.
    EXPECT_EQ(s.taskStates(), (QStringList{"41|已提交|未接收|dated", "42|未提交|未接收|no date"}));
}

TEST(SendingScenario, GatewayFaultsLeaveRowsUnsubmitted)
{
    struct Case
    {
        const char *fault;
        const char *clientLine;
    };
    for (const Case &c :
         {Case{"refuse", "连接设备失败:"}, Case{"silent", "发送接收数据失败: 错误信息:"}, Case{"bad-ack", nullptr}}) {
        Scenario s({QStringLiteral("--fault"), QString::fromLatin1(c.fault)});
        ASSERT_TRUE(s.gateway.started()) << c.fault;
        s.tree.setChecked(19, false);
        s.producer.produceCommand(TaskCommand::selectedDisplayCommands().front());
        // The longer bound leaves room for faults such as silent, where the client waits for an
        // answer that never comes.
        ASSERT_TRUE(SendingFixture::waitUntil([&] { return s.allSettled(1); }, 30000)) << c.fault;
        // A refused, silent or bad acknowledgement still dates the row but leaves it unsubmitted,
        // and no send log row is written.
        EXPECT_EQ(s.taskStates(), QStringList{"1|未提交|未接收|dated"}) << c.fault;
        EXPECT_EQ(s.scalar(QStringLiteral("SELECT COUNT(*) FROM Tab_SendLog")), 0) << c.fault;
        EXPECT_TRUE(SendingFixture::waitUntil([&] { return s.log.contains(QStringLiteral("  开电 失败,屏A ")); }, 5000))
            << c.fault;
        EXPECT_TRUE(s.log.contains(QStringLiteral("失败:(屏A):开电 "))) << c.fault;
        if (c.clientLine) {
            EXPECT_TRUE(s.log.anyStartsWith(QString::fromUtf8(c.clientLine))) << c.fault;
        }
    }
}

TEST(SendingScenario, ReceiveResultRefreshMarksEverySubmittedRowOfAReportedNumber)
{
    Scenario s({});
    ASSERT_TRUE(s.gateway.started());
    s.tree.setChecked(19, false);
    // The power-on task for display 5 gets number 7.
    SetParamValue(s.db(), kMaxTransNo, 6);
    s.producer.produceCommand(TaskCommand::selectedDisplayCommands().front());
    ASSERT_TRUE(SendingFixture::waitUntil([&] { return s.allSettled(1); }));
    // Rows of another display that happen to carry the same number, one submitted and one still
    // waiting, and one the gateway never saw.
    TaskTable(s.db()).InsertTask({7, 19, QStringLiteral("发送节目"), QStringLiteral("节目"), QStringLiteral("屏B"),
                                  QStringLiteral("BX-GP000019"), 250, 3});
    // Only the row of program 3 is marked submitted. The row of program 4 with the same number
    // stays waiting.
    SqlStatement::execute(s.db(), QStringLiteral("UPDATE TabTasklist SET SubmitState='已提交' WHERE PI_ID=3"));
    TaskTable(s.db()).InsertTask({7, 19, QStringLiteral("发送节目"), QStringLiteral("节目"), QStringLiteral("屏B"),
                                  QStringLiteral("BX-GP000019"), 250, 4});
    TaskTable(s.db()).InsertTask({8, 19, QStringLiteral("校时"), QStringLiteral("校时"), QStringLiteral("屏B"),
                                  QStringLiteral("BX-GP000019"), 243, 0});
    int refreshes = 0;
    StatusRefresh refresh = s.statusRefresh(&refreshes);
    refresh.refreshSendResults();
    // Both submitted rows numbered 7 are marked received, across displays. The waiting 7 and the
    // never-sent 8 stay as they were.
    EXPECT_EQ(s.column(QStringLiteral(
                  "SELECT CMDID || '|' || SubmitState || '|' || SendState FROM TabTasklist ORDER BY rid")),
              (QStringList{"7|已提交|已接收", "7|已提交|已接收", "7|未提交|未接收", "8|未提交|未接收"}));
    EXPECT_TRUE(s.panels.value(3).startsWith(QStringLiteral("接收总数:1 (刷新时间)"))) << qPrintable(s.panels.value(3));
    // One grid refresh, and the busy flag cleared again after the refresh.
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(s.busy);
    EXPECT_TRUE(s.log.contains(QStringLiteral("完成刷新接收结果.")));

    s.busy = true;
    // Everything is reset to not received, so a busy refresh that did any work would show up in
    // the count.
    SqlStatement::execute(s.db(), QStringLiteral("UPDATE TabTasklist SET SendState='未接收'"));
    refresh.refreshSendResults();
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT COUNT(*) FROM TabTasklist WHERE SendState='已接收'")), 0)
        << "a busy refresh does nothing";
}

// After the numbers wrap at 3000 a new command reuses the number of a task the gateway received
// before: the receipt marks that task only, and the new one stays waiting to be sent.
TEST(SendingScenario, AReceiptForAReusedNumberMarksOnlyTheSubmittedTask)
{
    Scenario s({});
    ASSERT_TRUE(s.gateway.started());
    s.addDisplay(25, QStringLiteral("屏C"), QStringLiteral("BX-GP000025"));
    // Display 25 is in the tree but unticked, so the first command goes only to display 5.
    s.tree.add(25, QStringLiteral("屏C"), QStringLiteral("BX-GP000025"), false);
    s.tree.setChecked(19, false);
    s.producer.produceCommand(TaskCommand::selectedDisplayCommands().front());
    ASSERT_TRUE(SendingFixture::waitUntil([&] { return s.allSettled(1); }));
    ASSERT_EQ(s.taskStates(), QStringList{"1|已提交|未接收|dated"});

    // Display 25's queue starts now and cannot reach the gateway: its task stays waiting.
    const int gatewayPort = s.settings.serverPort;
    // With the port closed, display 25's queue starts but cannot connect.
    s.settings.serverPort = ProducerHarness::closedPort();
    // With the counter at 3001 the next task gets number 1 again, the number of display 5's
    // submitted task.
    SetParamValue(s.db(), kMaxTransNo, 3001);
    s.tree.setChecked(5, false);
    s.tree.setChecked(25, true);
    s.producer.produceCommand(TaskCommand::selectedDisplayCommands().front());
    ASSERT_TRUE(SendingFixture::waitUntil([&] { return s.allSettled(2); }));
    ASSERT_EQ(s.taskStates(), (QStringList{"1|已提交|未接收|dated", "1|未提交|未接收|dated"}));

    // The refresh must reach the real gateway to fetch the receipt for number 1.
    s.settings.serverPort = gatewayPort;
    s.statusRefresh().refreshSendResults();
    // Only display 5's submitted row is marked. Display 25's waiting row with the same number is
    // left alone.
    EXPECT_EQ(s.column(QStringLiteral("SELECT DI_ID || '|' || CMDID || '|' || SubmitState || '|' || SendState "
                                      "FROM TabTasklist ORDER BY rid")),
              (QStringList{"5|1|已提交|已接收", "25|1|未提交|未接收"}));
}

TEST(SendingScenario, OnlineRefreshSetsPicturesAndLogsUnknownNumbers)
{
    // The gateway reports display 19 and one number that matches no display.
    Scenario s({QStringLiteral("--online"), QStringLiteral("BX-GP000019,UNKNOWN0001")});
    ASSERT_TRUE(s.gateway.started());
    s.tree.node(5).checked = false;
    StatusRefresh refresh = s.statusRefresh();
    s.busy = true; // the online refresh does not look at the flag
    refresh.refreshOnline(s.tree);
    EXPECT_FALSE(s.busy);
    EXPECT_FALSE(s.tree.node(5).online);
    EXPECT_TRUE(s.tree.node(19).online);
    EXPECT_FALSE(s.tree.node(5).checked) << "check states are kept";
    EXPECT_TRUE(s.tree.node(19).checked);
    // Only the number that matches no display is logged.
    EXPECT_TRUE(s.log.contains(QStringLiteral("UNKNOWN0001")));
    EXPECT_FALSE(s.log.contains(QStringLiteral("BX-GP000019")));
    // Panel 2 shows one online and one offline display.
    EXPECT_TRUE(s.panels.value(2).startsWith(QStringLiteral("在线总数:1  脱机总数:1 (刷新时间): ")))
        << qPrintable(s.panels.value(2));
    EXPECT_EQ(s.log.lines().first(), QStringLiteral("正在刷新LED在线信息..."));
    EXPECT_EQ(s.log.lines().last(), QStringLiteral("完成刷新LED在线信息."));
}

// Without a gateway the status panel says so instead of the counts; a gateway that answers with
// an empty list shows the counts.
TEST(SendingScenario, OnlineRefreshWithoutGatewayOrWithAnEmptyListShowsEveryDisplayOffline)
{
    struct Case
    {
        QStringList arguments;
        const char *line; // expected in the log, or none
        const char *panel;
    };
    // No --online list: the gateway answers with N = 0.
    for (const Case &c :
         {Case{{QStringLiteral("--fault"), QStringLiteral("refuse")}, "连接设备失败:", "网关连接失败："},
          Case{{}, nullptr, "在线总数:0  脱机总数:2"}}) {
        Scenario s(c.arguments);
        ASSERT_TRUE(s.gateway.started());
        // Both start online, so the refresh must be what clears them.
        for (int id : {5, 19})
            s.tree.node(id).online = true;
        StatusRefresh refresh = s.statusRefresh();
        refresh.refreshOnline(s.tree);
        EXPECT_EQ(s.tree.onlineCount(), 0) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(s.panels.value(2).startsWith(QString::fromUtf8(c.panel))) << qPrintable(s.panels.value(2));
        if (c.line)
            EXPECT_TRUE(s.log.anyStartsWith(QString::fromUtf8(c.line)));
        else
            EXPECT_EQ(s.log.lines().last(), QStringLiteral("完成刷新LED在线信息."));
    }
}

TEST(SendingScenario, ExitDuringASilentGatewayEndsPromptly)
{
    Scenario s({QStringLiteral("--fault"), QStringLiteral("silent")});
    ASSERT_TRUE(s.gateway.started());
    // A short send wait keeps the client's own timeout small next to the bound checked below.
    s.settings.sendWaitMs = 200;
    s.producer.produceCommand(TaskCommand::selectedDisplayCommands().front());
    // Waits until the silent gateway holds a frame, so a thread is waiting for an answer when the
    // exit starts.
    ASSERT_TRUE(SendingFixture::waitUntil([&] { return !s.frames().isEmpty(); }));
    QElapsedTimer timer;
    timer.start();
    ProcessState::instance().shutdown.store(true);
    s.pool.TerminateAll();
    // Ending must take less than 2000 ms plus one send wait, without waiting out the silent
    // gateway.
    EXPECT_LT(timer.elapsed(), 2000 + s.settings.sendWaitMs);
    // Both rows stay unsubmitted, because the gateway never answered.
    EXPECT_EQ(s.column(QStringLiteral("SELECT SubmitState FROM TabTasklist")), (QStringList{"未提交", "未提交"}));
}

} // namespace
