// marqueelinkctl serve as a real process: the sending service beside desks that only produce.
#include "Desk.h"
#include "ProducingConsole.h"
#include "ServeRun.h"
#include "FreshPostgresDatabase.h"
#include "GatewaySimulatorProcess.h"
#include "SendingFixture.h"
#include "StalledListener.h"

#include "common/SendThreadLock.h"
#include "data/Database.h"
#include "data/SqlStatement.h"
#include "transmission/sending/ServiceQueues.h"
#include "transmission/tasks/TaskCommand.h"
#include "transmission/sending/TaskProducer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

namespace {

// How long serve may take from SIGTERM or SIGINT to its exit, whatever its threads wait for.
constexpr int kExitBoundMs = 5000;

// Two serve processes and a producing console on one PostgreSQL database.
class ServePostgresTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!database.available())
            GTEST_SKIP() << "MARQUEELINK_TEST_PG_URL not set";
    }

    void createDatabase(const Desk &desk, int displays)
    {
        const CtlOutcome created = desk.initDb();
        ASSERT_EQ(created.status, 0) << created.err.toStdString();
        addDisplays(database.connection(), displays);
    }

    QString logFile(const QString &name) const { return logs.filePath(name); }

    FreshPostgresDatabase database;
    QTemporaryDir logs;
};

// The poll is ten minutes: the rows reach the services through the database's announcement.
TEST_F(ServePostgresTest, TwoServicesShareAProducingConsolesTasksAndSendEachOnce)
{
    constexpr int kDisplays = 60;
    const QString settings = QStringLiteral("ServePollMS=600000\nServeResultSeconds=3600");
    GatewaySimulatorProcess gateway{{QStringLiteral("--fault"), QStringLiteral("slow-ack:20"), QStringLiteral("--log"),
                                     logFile(QStringLiteral("frames.log"))}};
    ASSERT_TRUE(gateway.started()) << gateway.errorOutput().toStdString();
    const Desk first(database.target().url, gateway.port(), 20, settings);
    const Desk second(database.target().url, gateway.port(), 7, settings);
    createDatabase(first, kDisplays);
    ServeRun one(first);
    ServeRun two(second);
    ASSERT_TRUE(one.waitUntilServing(true)) << one.output().toStdString() << one.errors().toStdString();
    ASSERT_TRUE(two.waitUntilServing(true)) << two.output().toStdString() << two.errors().toStdString();

    ProducingConsole console(database.target(), kDisplays);
    for (const char *caption : {"开电", "校时", "定时开关机"})
        console.produce(QString::fromUtf8(caption));
    EXPECT_TRUE(console.lines.contains(QStringLiteral("%1个屏的任务已排队,由发送服务发送").arg(kDisplays)));
    ASSERT_TRUE(console.waitForSubmitted(3 * kDisplays, 90000)) << console.count(QStringLiteral("已提交"));

    const QMap<QString, int> logged = loggedTasks(logFile(QStringLiteral("frames.log")));
    QStringList wrong;
    for (const ProducingConsole::Task &task : console.tasks())
        if (logged.value(task.key) != 1)
            wrong << QStringLiteral("%1 sent %2 times").arg(task.key).arg(logged.value(task.key));
    EXPECT_TRUE(wrong.isEmpty()) << wrong.mid(0, 10).join("; ").toStdString();
    EXPECT_EQ(logLineCount(logFile(QStringLiteral("frames.log"))), 3 * kDisplays);
    // A row reads "已提交" before its service has written the line for it: count once both ended.
    for (ServeRun *run : {&one, &two}) {
        run->signal(SIGTERM);
        EXPECT_TRUE(run->waitForExit(kExitBoundMs));
        EXPECT_EQ(run->exitCode(), 0);
    }
    // Both services took part: "成功:(屏n):开电 " and the like, one line per acknowledged task.
    const int byOne = one.count(QStringLiteral("成功:("));
    const int byTwo = two.count(QStringLiteral("成功:("));
    EXPECT_GT(byOne, 0);
    EXPECT_GT(byTwo, 0);
    EXPECT_EQ(byOne + byTwo, 3 * kDisplays);
}

// The killed service's claims end with its connection: the other, held off until then, sends its rows.
TEST_F(ServePostgresTest, AKilledServicesRowsAreTakenOverByTheOther)
{
    constexpr int kDisplays = 20;
    const QString settings = QStringLiteral("ServePollMS=500\nServeResultSeconds=3600");
    GatewaySimulatorProcess slow{{QStringLiteral("--fault"), QStringLiteral("slow-ack:300"), QStringLiteral("--log"),
                                  logFile(QStringLiteral("slow.log"))}};
    GatewaySimulatorProcess healthy{{QStringLiteral("--log"), logFile(QStringLiteral("healthy.log"))}};
    ASSERT_TRUE(slow.started() && healthy.started());
    const Desk doomed(database.target().url, slow.port(), 20, settings);
    const Desk survivor(database.target().url, healthy.port(), 7, settings);
    createDatabase(doomed, kDisplays);
    ServeRun killed(doomed);
    ASSERT_TRUE(killed.waitUntilServing(true)) << killed.output().toStdString() << killed.errors().toStdString();

    ProducingConsole console(database.target(), kDisplays);
    console.produce(QStringLiteral("开电"));
    console.produce(QStringLiteral("校时"));
    ServeRun other(survivor);
    ASSERT_TRUE(other.waitUntilServing(true)) << other.output().toStdString();
    ASSERT_TRUE(other.waitForLine(QStringLiteral("正由其他席位发送"))) << other.output().toStdString();
    killed.signal(SIGKILL);
    ASSERT_TRUE(killed.waitForExit(10000));
    QElapsedTimer sinceKill;
    sinceKill.start();
    std::vector<ProducingConsole::Task> left;
    for (const ProducingConsole::Task &task : console.tasks())
        if (task.state != QStringLiteral("已提交"))
            left.push_back(task);
    ASSERT_FALSE(left.empty()) << "the killed service had nothing left";
    ASSERT_GT(logLineCount(logFile(QStringLiteral("slow.log"))), 0) << "the killed service sent nothing";

    ASSERT_TRUE(console.waitForSubmitted(2 * kDisplays, 30000)) << other.output().toStdString();
    const QMap<QString, int> byHealthy = loggedTasks(logFile(QStringLiteral("healthy.log")));
    for (const ProducingConsole::Task &task : left)
        EXPECT_EQ(byHealthy.value(task.key), 1) << task.key.toStdString();
    std::printf("rows left by the killed service: %zu, all sent %lld ms after the kill\n", left.size(),
                static_cast<long long>(sinceKill.elapsed()));
}

// One desk on SQLite: its own database file in its program folder.
class ServeSqliteTest : public ::testing::Test
{
protected:
    static DatabaseTarget sqliteOf(const Desk &desk)
    {
        return DatabaseTarget{QStringLiteral("sqlite:") + desk.path() + QStringLiteral("/marqueelink.db"), QString()};
    }

    static void createDatabase(const Desk &desk, int displays)
    {
        const CtlOutcome created = desk.initDb();
        ASSERT_EQ(created.status, 0) << created.err.toStdString();
        const QString connection = QStringLiteral("serve-test-setup");
        addDisplays(Database::open(connection, sqliteOf(desk)), displays);
        Database::close(connection);
    }
};

// Without announcements the poll finds the rows; every line also lands in the log file.
TEST_F(ServeSqliteTest, ThePollFindsAProducingConsolesRowsAndEveryLineIsInTheLogFile)
{
    constexpr int kDisplays = 5;
    QTemporaryDir logs;
    GatewaySimulatorProcess gateway{{QStringLiteral("--log"), logs.filePath(QStringLiteral("frames.log"))}};
    ASSERT_TRUE(gateway.started());
    const Desk desk(QString(), gateway.port(), 20, QStringLiteral("ServePollMS=200\nServeResultSeconds=3600"));
    createDatabase(desk, kDisplays);
    ServeRun serve(desk);
    ASSERT_TRUE(serve.waitUntilServing(false)) << serve.output().toStdString() << serve.errors().toStdString();
    EXPECT_FALSE(serve.output().contains(QStringLiteral("监听"))) << "SQLite has nothing to listen to";

    ProducingConsole console(sqliteOf(desk), kDisplays);
    console.produce(QStringLiteral("开电"));
    console.produce(QStringLiteral("校时"));
    ASSERT_TRUE(console.waitForSubmitted(2 * kDisplays, 30000)) << serve.output().toStdString();
    const QMap<QString, int> logged = loggedTasks(logs.filePath(QStringLiteral("frames.log")));
    for (const ProducingConsole::Task &task : console.tasks())
        EXPECT_EQ(logged.value(task.key), 1) << task.key.toStdString();

    serve.signal(SIGTERM);
    ASSERT_TRUE(serve.waitForExit(kExitBoundMs));
    QFile file(desk.path() + QStringLiteral("/marqueelinkctl.log"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString fileLines = QString::fromUtf8(file.readAll());
    for (const QString &line : serve.output().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        EXPECT_TRUE(fileLines.contains(QLatin1Char(' ') + line + QLatin1Char('\n'))) << line.toStdString();
    EXPECT_EQ(serve.count(QStringLiteral("成功:(")), 2 * kDisplays);
}

// One process sends over a SQLite file: a second service and a sending command are refused while
// serve runs; a password file open to others is refused before anything starts.
TEST_F(ServeSqliteTest, OneSenderPerDatabaseFileAndOnlyAnOwnerOnlyPasswordFile)
{
    StalledListener stalled;
    const Desk desk(QString(), stalled.port(), 20);
    createDatabase(desk, 1);
    ServeRun serve(desk);
    ASSERT_TRUE(serve.waitUntilServing(false)) << serve.errors().toStdString();

    const Desk otherFolder(sqliteOf(desk).url, stalled.port(), 20);
    const CtlOutcome second = otherFolder.run(otherFolder.serveArguments());
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.err, SendThreadLock::serviceRefusal() + QLatin1Char('\n'));
    const CtlOutcome send = desk.send(QStringLiteral("poweron"));
    EXPECT_EQ(send.status, 1);
    EXPECT_EQ(send.err, SendThreadLock::commandRefusal() + QLatin1Char('\n'));

    const QString password = otherFolder.path() + QStringLiteral("/password");
    ASSERT_TRUE(QFile::setPermissions(password, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    const CtlOutcome open = otherFolder.run(otherFolder.serveArguments());
    EXPECT_EQ(open.status, 1);
    EXPECT_EQ(open.err, QStringLiteral("密码文件 %1 的权限为 0604，只能由其所有者读取（chmod 600）\n").arg(password));
    EXPECT_TRUE(open.out.isEmpty());
}

// The gateway never answers: each signal ends serve within the bound, whatever it was waiting for.
TEST_F(ServeSqliteTest, ASignalEndsServeWithinTheExitBoundAgainstAGatewayThatNeverAnswers)
{
    struct Case
    {
        const char *what;
        int signalNumber;
        bool rowsWaiting;
        // The stalled port is the command port (rows waiting) or the result port.
        int portOffset;
        const char *waitingFor;
    };
    const Case cases[] = {
        {"SIGTERM while a send thread connects", SIGTERM, true, 0, "开始提交任务"},
        {"SIGINT while a send thread connects", SIGINT, true, 0, "开始提交任务"},
        {"SIGTERM while asking for receive results", SIGTERM, false, 2, "正在刷新LED接收信息..."},
    };
    for (const Case &c : cases) {
        StalledListener stalled;
        ASSERT_TRUE(stalled.stalled());
        const Desk desk(QString(), stalled.port() - c.portOffset, 20,
                        QStringLiteral("TcpConnTimeoutMS=60000\nSendTimeoutMS=60000\nServePollMS=200\nServeResultSeconds=1"));
        createDatabase(desk, 3);
        ServeRun serve(desk);
        ASSERT_TRUE(serve.waitUntilServing(false)) << c.what << serve.errors().toStdString();
        std::optional<ProducingConsole> console;
        if (c.rowsWaiting) {
            console.emplace(sqliteOf(desk), 3);
            console->produce(QStringLiteral("开电"));
        }
        ASSERT_TRUE(serve.waitForLine(QString::fromUtf8(c.waitingFor))) << c.what << serve.output().toStdString();
        QThread::msleep(300);

        QElapsedTimer sinceSignal;
        sinceSignal.start();
        serve.signal(c.signalNumber);
        ASSERT_TRUE(serve.waitForExit(kExitBoundMs)) << c.what;
        std::printf("%s: ended %lld ms after the signal\n", c.what, static_cast<long long>(sinceSignal.elapsed()));
        EXPECT_EQ(serve.exitCode(), 0) << c.what;
        EXPECT_TRUE(serve.output().contains(QStringLiteral("收到信号%1,发送服务正在退出......\n").arg(c.signalNumber))) << c.what;
        EXPECT_TRUE(serve.output().endsWith(QStringLiteral("发送服务已退出.\n"))) << c.what << serve.output().right(300).toStdString();
        if (console) {
            EXPECT_EQ(console->count(QStringLiteral("未提交")), 3) << c.what;
        }
    }
}

} // namespace
