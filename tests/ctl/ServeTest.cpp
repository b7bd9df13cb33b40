// marqueelinkctl serve as a real process: the sending service beside desks that only produce.
#include "Desk.h"
#include "ProducingConsole.h"
#include "ServeRun.h"
#include "FreshPostgresDatabase.h"
#include "FileModes.h"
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
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <optional>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// How long serve may take from SIGTERM or SIGINT to its exit, whatever its threads wait for.
constexpr int kExitBoundMs = 5000;

// One TabTasklist row: its rid, a key from taskKey over the display number and command id, and its
// SubmitState.
struct QueuedRow
{
    int rid;
    QString key;
    QString state;
};

// Ordered by rid so the list can be compared with the task ids a command prints.
std::vector<QueuedRow> taskRows(const QSqlDatabase &db)
{
    std::vector<QueuedRow> rows;
    SqlStatement statement(db, QStringLiteral("SELECT rid,DI_GPRSNum,CMDID,SubmitState FROM TabTasklist ORDER BY rid"));
    statement.exec();
    while (statement.next())
        rows.push_back({statement.value(0).toInt(), taskKey(statement.value(1).toString(), statement.value(2).toInt()),
                        statement.value(3).toString()});
    return rows;
}

// A queueing run of marqueelinkctl beside a serve that is held stopped meanwhile, so that nothing
// but the run itself could send: it returns with its rows queued, their ids printed and no frame
// sent; once serve goes on, it sends every row once.
void expectQueuedBesideServe(const Desk &desk, ServeRun &serve, const QSqlDatabase &db, const QStringList &arguments,
                             const QString &frameLog, int displays)
{
    const std::string named = arguments.join(' ').toStdString();
    // Stopping serve leaves the queueing command as the only possible sender, so the frame log
    // must stay empty while it runs.
    serve.signal(SIGSTOP);
    const CtlOutcome queued =
        desk.run(arguments + QStringList{QStringLiteral("--json"), QStringLiteral("--user"), QStringLiteral("admin")});
    EXPECT_EQ(logLineCount(frameLog), 0) << named;
    // Resumed before the assertion, so an early return cannot leave serve stopped.
    serve.signal(SIGCONT);
    ASSERT_EQ(queued.status, 0) << named << ": " << queued.err.toStdString();
    const QJsonObject report = QJsonDocument::fromJson(queued.out.toUtf8()).object();
    QList<int> printed;
    for (const QJsonValue &id : report.value(QStringLiteral("task_ids")).toArray())
        printed << id.toInt();
    QList<int> rids;
    for (const QueuedRow &row : taskRows(db))
        rids << row.rid;
    // The ids printed in the JSON report are exactly the rows queued, in rid order.
    EXPECT_EQ(printed, rids) << named << ": " << queued.out.toStdString();
    EXPECT_EQ(rids.size(), displays) << named;
    // One frame per display in the report's estimate.
    EXPECT_EQ(report.value(QStringLiteral("estimate")).toObject().value(QStringLiteral("frames")).toInt(), displays)
        << named;

    // Once resumed, serve must submit every row within 30 seconds.
    ASSERT_TRUE(SendingFixture::waitUntil(
        [&] {
            const std::vector<QueuedRow> rows = taskRows(db);
            return std::all_of(rows.begin(), rows.end(),
                               [](const QueuedRow &row) { return row.state == QStringLiteral("已提交"); });
        },
        30000))
        << named << ": " << serve.output().toStdString();
    const QMap<QString, int> logged = loggedTasks(frameLog);
    for (const QueuedRow &row : taskRows(db))
        EXPECT_EQ(logged.value(row.key), 1) << named << " " << row.key.toStdString();
}

// Two serve processes and a producing console on one PostgreSQL database.
class ServePostgresTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipped when no PostgreSQL URL is configured.
        if (!database.available())
            GTEST_SKIP() << "MARQUEELINK_TEST_PG_URL not set";
    }

    // init-db through the desk, then displays added over the test's own connection.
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
    // 60 displays times 3 commands make 180 tasks.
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
    // Both services must be listening before any row is produced. With a ten-minute poll, a row
    // announced earlier would wait for the poll.
    ASSERT_TRUE(one.waitUntilServing(true)) << one.output().toStdString() << one.errors().toStdString();
    ASSERT_TRUE(two.waitUntilServing(true)) << two.output().toStdString() << two.errors().toStdString();

    ProducingConsole console(database.target(), kDisplays);
    for (const char *caption : {"开电", "校时", "定时开关机"})
        console.produce(QString::fromUtf8(caption));
    EXPECT_TRUE(console.lines.contains(QStringLiteral("%1个屏的任务已排队,由发送服务发送").arg(kDisplays)));
    // Waits up to 90 seconds for all 180 rows to be submitted.
    ASSERT_TRUE(console.waitForSubmitted(3 * kDisplays, 90000)) << console.count(QStringLiteral("已提交"));

    const QMap<QString, int> logged = loggedTasks(logFile(QStringLiteral("frames.log")));
    QStringList wrong;
    for (const ProducingConsole::Task &task : console.tasks())
        if (logged.value(task.key) != 1)
            wrong << QStringLiteral("%1 sent %2 times").arg(task.key).arg(logged.value(task.key));
    EXPECT_TRUE(wrong.isEmpty()) << wrong.mid(0, 10).join("; ").toStdString();
    // Exactly 180 frames, so no extra frame was sent either.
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

// Scripts hand rows to a running service: "--queue", or any send with ProduceOnly=1.
TEST_F(ServePostgresTest, QueueingCommandsReturnAtOnceAndServeSendsTheirRows)
{
    constexpr int kDisplays = 4;
    struct Case
    {
        QStringList arguments;
        const char *extraSettings;
    };
    const Case cases[] = {
        {{"send", "timesync", "--all", "--queue"}, ""},
        {{"send", "poweron", "--display", "屏1", "屏2", "屏3", "屏4"}, "ProduceOnly=1\n"},
    };
    for (const Case &c : cases) {
        // A fresh database and log per case, so rids and counts start from nothing.
        FreshPostgresDatabase fresh;
        QTemporaryDir caseLogs;
        const QString frameLog = caseLogs.filePath(QStringLiteral("frames.log"));
        GatewaySimulatorProcess gateway{{QStringLiteral("--log"), frameLog}};
        ASSERT_TRUE(gateway.started());
        const Desk desk(fresh.target().url, gateway.port(), 20,
                        QString::fromUtf8(c.extraSettings)
                            + QStringLiteral("ServePollMS=600000\nServeResultSeconds=3600"));
        ASSERT_EQ(desk.initDb().status, 0);
        addDisplays(fresh.connection(), kDisplays);
        ServeRun serve(desk);
        ASSERT_TRUE(serve.waitUntilServing(true)) << serve.output().toStdString() << serve.errors().toStdString();
        expectQueuedBesideServe(desk, serve, fresh.connection(), c.arguments, frameLog, kDisplays);
    }
}

// The killed service's claims end with its connection: the other, held off until then, sends its rows.
TEST_F(ServePostgresTest, AKilledServicesRowsAreTakenOverByTheOther)
{
    // 20 displays times 2 commands make 40 tasks.
    constexpr int kDisplays = 20;
    const QString settings = QStringLiteral("ServePollMS=500\nServeResultSeconds=3600");
    // The doomed service sends through a slow gateway, so it still holds unsent rows when it is
    // killed.
    GatewaySimulatorProcess slow{{QStringLiteral("--fault"), QStringLiteral("slow-ack:300"), QStringLiteral("--log"),
                                  logFile(QStringLiteral("slow.log"))}};
    GatewaySimulatorProcess healthy{{QStringLiteral("--log"), logFile(QStringLiteral("healthy.log"))}};
    ASSERT_TRUE(slow.started() && healthy.started());
    const Desk doomed(database.target().url, slow.port(), 20, settings);
    const Desk survivor(database.target().url, healthy.port(), 7, settings);
    createDatabase(doomed, kDisplays);
    // Only the doomed service runs while the rows are produced, so it claims them first.
    ServeRun killed(doomed);
    ASSERT_TRUE(killed.waitUntilServing(true)) << killed.output().toStdString() << killed.errors().toStdString();

    ProducingConsole console(database.target(), kDisplays);
    console.produce(QStringLiteral("开电"));
    console.produce(QStringLiteral("校时"));
    ServeRun other(survivor);
    ASSERT_TRUE(other.waitUntilServing(true)) << other.output().toStdString();
    // Waits until the survivor prints the line it writes while another service holds the rows.
    ASSERT_TRUE(other.waitForLine(QStringLiteral("正由其他席位发送"))) << other.output().toStdString();
    // SIGKILL allows no shutdown, so the claims end only when the killed process's connection
    // goes.
    killed.signal(SIGKILL);
    ASSERT_TRUE(killed.waitForExit(10000));
    QElapsedTimer sinceKill;
    sinceKill.start();
    std::vector<ProducingConsole::Task> left;
    // Rows not yet submitted at the kill: the ones the survivor must take over.
    for (const ProducingConsole::Task &task : console.tasks())
        if (task.state != QStringLiteral("已提交"))
            left.push_back(task);
    // Both checks are needed for the takeover to show anything: the killed service sent some rows
    // and left others.
    ASSERT_FALSE(left.empty()) << "the killed service had nothing left";
    ASSERT_GT(logLineCount(logFile(QStringLiteral("slow.log"))), 0) << "the killed service sent nothing";

    // All 40 rows are submitted within 30 seconds of the kill.
    ASSERT_TRUE(console.waitForSubmitted(2 * kDisplays, 30000)) << other.output().toStdString();
    const QMap<QString, int> byHealthy = loggedTasks(logFile(QStringLiteral("healthy.log")));
    // Each row left behind was sent exactly once, by the healthy gateway's service.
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
        // The same file init-db creates in the desk's folder.
        return DatabaseTarget{QStringLiteral("sqlite:") + desk.path() + QStringLiteral("/marqueelink.db"), QString()};
    }

    static void createDatabase(const Desk &desk, int displays)
    {
        const CtlOutcome created = desk.initDb();
        ASSERT_EQ(created.status, 0) << created.err.toStdString();
        const QString connection = QStringLiteral("serve-test-setup");
        // A named connection just for adding displays, closed at once.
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
    // SQLite has no notifications, so no listening line may appear.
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
    // One acknowledgement line for each of the 10 tasks.
    EXPECT_EQ(serve.count(QStringLiteral("成功:(")), 2 * kDisplays);
}

// Beside serve on SQLite, whose send lock it leaves alone.
TEST_F(ServeSqliteTest, QueueingCommandsReturnAtOnceAndServeSendsTheirRows)
{
    constexpr int kDisplays = 3;
    struct Case
    {
        QStringList arguments;
        const char *extraSettings;
    };
    const Case cases[] = {
        {{"send", "poweron", "--all", "--queue"}, ""},
        {{"send", "timesync", "--all"}, "ProduceOnly=1\n"},
    };
    for (const Case &c : cases) {
        QTemporaryDir logs;
        const QString frameLog = logs.filePath(QStringLiteral("frames.log"));
        GatewaySimulatorProcess gateway{{QStringLiteral("--log"), frameLog}};
        ASSERT_TRUE(gateway.started());
        const Desk desk(QString(), gateway.port(), 20,
                        QString::fromUtf8(c.extraSettings)
                            + QStringLiteral("ServePollMS=200\nServeResultSeconds=3600"));
        createDatabase(desk, kDisplays);
        ServeRun serve(desk);
        ASSERT_TRUE(serve.waitUntilServing(false)) << serve.output().toStdString() << serve.errors().toStdString();
        const QString connection = QStringLiteral("queue-test");
        {
            const QSqlDatabase db = Database::open(connection, sqliteOf(desk));
            expectQueuedBesideServe(desk, serve, db, c.arguments, frameLog, kDisplays);
        }
        Database::close(connection);
    }
}

bool allSubmitted(const QSqlDatabase &db)
{
    const std::vector<QueuedRow> rows = taskRows(db);
    // False on an empty table, so a wait cannot pass before any row exists.
    return !rows.empty() && std::all_of(rows.begin(), rows.end(), [](const QueuedRow &row) {
        return row.state == QStringLiteral("已提交");
    });
}

QString fileText(const QString &path)
{
    QFile file(path);
    // An empty string when the file cannot be opened.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// SIGHUP after logrotate moved the log away: serve opens a new file of its owner's and sends on; a
// settings file it cannot read keeps the time-outs it had.
TEST_F(ServeSqliteTest, SighupReopensTheLogFileAndRereadsTheTimeoutsWhileServeSendsOn)
{
    QTemporaryDir logs;
    GatewaySimulatorProcess gateway{{QStringLiteral("--log"), logs.filePath(QStringLiteral("frames.log"))}};
    ASSERT_TRUE(gateway.started());
    const Desk desk(QString(), gateway.port(), 20, QStringLiteral("ServePollMS=200\nServeResultSeconds=3600"));
    createDatabase(desk, 2);
    ServeRun serve(desk);
    ASSERT_TRUE(serve.waitUntilServing(false)) << serve.errors().toStdString();
    const QString logPath = desk.path() + QStringLiteral("/marqueelinkctl.log");
    const QString rotated = logPath + QStringLiteral(".1");
    // Moving the log away as logrotate would; serve still writes to the moved file until SIGHUP.
    ASSERT_TRUE(QFile::rename(logPath, rotated));

    serve.signal(SIGHUP);
    ASSERT_TRUE(serve.waitForLine(QStringLiteral("收到信号SIGHUP,已重新打开日志文件并重新读取超时设置")))
        << serve.output().toStdString();
    const QString connection = QStringLiteral("sighup-test");
    {
        const QSqlDatabase db = Database::open(connection, sqliteOf(desk));
        // A send after the reopen: its lines must go to the new file.
        ASSERT_EQ(desk.run({"send", "poweron", "--all", "--queue", "--user", "admin"}).status, 0);
        EXPECT_TRUE(SendingFixture::waitUntil([&] { return allSubmitted(db); }, 30000)) << serve.output().toStdString();

        const QString settings = desk.path() + QStringLiteral("/marqueelink.ini");
        const QString text = fileText(settings);
        const auto writeSettings = [&settings](const QString &content) {
            QFile file(settings);
            return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
                && file.write(content.toUtf8()) == content.toUtf8().size();
        };
        // Writing a non-number for SendTimeoutMS makes the settings unreadable. If the file lacked
        // that exact entry, nothing would change and the wait for the refusal line would fail.
        ASSERT_TRUE(writeSettings(
            QString(text).replace(QStringLiteral("SendTimeoutMS=2000"), QStringLiteral("SendTimeoutMS=soon"))));
        serve.signal(SIGHUP);
        ASSERT_TRUE(serve.waitForLine(QStringLiteral("超时设置未能重新读取,沿用原设置")))
            << serve.output().toStdString();
        // The queueing command reads the settings itself.
        ASSERT_TRUE(writeSettings(text));
        ASSERT_EQ(desk.run({"send", "timesync", "--all", "--queue", "--user", "admin"}).status, 0);
        // 2 displays times 2 commands make 4 rows.
        EXPECT_TRUE(SendingFixture::waitUntil([&] { return allSubmitted(db) && taskRows(db).size() == 4; }, 30000))
            << serve.output().toStdString();
    }
    Database::close(connection);
    serve.signal(SIGTERM);
    ASSERT_TRUE(serve.waitForExit(kExitBoundMs));
    EXPECT_EQ(serve.exitCode(), 0);

    EXPECT_TRUE(fileText(rotated).contains(QStringLiteral("发送服务已启动")));
    // The rotated file holds only what came before the signal; everything after it goes to the new
    // file.
    EXPECT_FALSE(fileText(rotated).contains(QStringLiteral("SIGHUP")));
    const QString reopened = fileText(logPath);
    EXPECT_TRUE(reopened.contains(QStringLiteral("收到信号SIGHUP,已重新打开日志文件并重新读取超时设置")));
    // All 4 acknowledgements are in the reopened file.
    EXPECT_EQ(reopened.count(QStringLiteral("成功:(")), 4) << reopened.toStdString();
    // The new file gets mode 0600, like the one rotated away.
    EXPECT_EQ(modeOf(logPath), mode_t(0600));
    EXPECT_EQ(modeOf(rotated), mode_t(0600));
}

// "serve | head -1": once the reader is gone, serve sends on and its log file goes on.
TEST_F(ServeSqliteTest, AClosedStandardOutputEndsNeitherSendingNorTheLogFile)
{
    QTemporaryDir logs;
    GatewaySimulatorProcess gateway{{QStringLiteral("--log"), logs.filePath(QStringLiteral("frames.log"))}};
    ASSERT_TRUE(gateway.started());
    const Desk desk(QString(), gateway.port(), 20, QStringLiteral("ServePollMS=200\nServeResultSeconds=3600"));
    createDatabase(desk, 3);
    QProcess serve;
    // exec makes serve replace the shell, so the process id is serve's. head -1 reads one line and
    // exits, closing the reading end of serve's standard output.
    ASSERT_TRUE(desk.startServeInShell(serve, QStringLiteral("exec \"$0\" \"$@\" > >(head -1 >/dev/null)")));
    const QString logPath = desk.path() + QStringLiteral("/marqueelinkctl.log");
    // Watched through the log file, since standard output goes to head.
    ASSERT_TRUE(
        SendingFixture::waitUntil([&] { return fileText(logPath).contains(QStringLiteral("发送服务已启动")); }, 30000));
    const QString connection = QStringLiteral("sigpipe-test");
    {
        const QSqlDatabase db = Database::open(connection, sqliteOf(desk));
        for (const char *command : {"poweron", "timesync"}) {
            // Each command queues only after the earlier rows were all submitted, so the wait
            // checks the new rows.
            ASSERT_EQ(desk.run({"send", command, "--all", "--queue", "--user", "admin"}).status, 0);
            EXPECT_TRUE(SendingFixture::waitUntil([&] { return allSubmitted(db); }, 30000))
                << fileText(logPath).toStdString();
        }
        // 3 displays times 2 commands make 6 rows.
        EXPECT_EQ(taskRows(db).size(), 6u);
    }
    Database::close(connection);
    EXPECT_EQ(serve.state(), QProcess::Running);
    ::kill(static_cast<pid_t>(serve.processId()), SIGTERM);
    ASSERT_TRUE(serve.waitForFinished(kExitBoundMs));
    EXPECT_EQ(serve.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(serve.exitCode(), 0);
    // All 6 acknowledgements and the exit line reached the log even with standard output closed.
    EXPECT_EQ(fileText(logPath).count(QStringLiteral("成功:(")), 6);
    EXPECT_TRUE(fileText(logPath).contains(QStringLiteral("发送服务已退出.")));
}

// What a service manager listens on (NOTIFY_SOCKET): a datagram socket bound to a path.
class FakeNotifySocket final
{
public:
    FakeNotifySocket()
        : m_path(m_dir.filePath(QStringLiteral("notify")))
    {
        // SOCK_CLOEXEC keeps the socket out of child processes such as serve.
        m_socket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(m_path);
        // address was zero-initialised, so a shorter path still ends with a zero byte.
        std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
        // m_bound is false if either the socket or the bind failed.
        m_bound = m_socket >= 0 && ::bind(m_socket, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
    }
    ~FakeNotifySocket()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    FakeNotifySocket(const FakeNotifySocket &) = delete;
    FakeNotifySocket &operator=(const FakeNotifySocket &) = delete;

    bool bound() const { return m_bound; }
    QString path() const { return m_path; }
    // Every message until one equal to last arrived, or the time is up.
    QStringList receiveUntil(const QString &last, int timeoutMs)
    {
        QStringList messages;
        QElapsedTimer elapsed;
        elapsed.start();
        while (!messages.contains(last) && elapsed.elapsed() < timeoutMs) {
            pollfd ready{m_socket, POLLIN, 0};
            // Waits only for the time left. A timeout or error goes back to the loop check, which
            // ends the loop once the time is up.
            if (::poll(&ready, 1, static_cast<int>(timeoutMs - elapsed.elapsed())) <= 0)
                continue;
            // A datagram longer than 256 bytes is cut to that length.
            char buffer[256];
            const ssize_t size = ::recv(m_socket, buffer, sizeof(buffer), 0);
            if (size > 0)
                messages << QString::fromUtf8(buffer, size);
        }
        return messages;
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
    int m_socket = -1;
    bool m_bound = false;
};

// Under a service manager: ready once serving, watchdog pings at half the interval asked for
// while it serves, stopping at SIGTERM.
TEST_F(ServeSqliteTest, TellsTheServiceManagerItIsReadyPingsTheWatchdogAndStops)
{
    StalledListener stalled;
    // A stalled gateway is enough, since the test watches only the manager socket.
    Desk desk(QString(), stalled.port(), 20, QStringLiteral("ServePollMS=200\nServeResultSeconds=3600"));
    createDatabase(desk, 1);
    FakeNotifySocket manager;
    ASSERT_TRUE(manager.bound());
    desk.setVariable(QStringLiteral("NOTIFY_SOCKET"), manager.path());
    // 400000 µs is 400 ms, so pings come every 200 ms: about 10 in 2 seconds, well above the 5
    // required.
    desk.setVariable(QStringLiteral("WATCHDOG_USEC"), QStringLiteral("400000"));
    ServeRun serve(desk);
    const QStringList untilReady = manager.receiveUntil(QStringLiteral("READY=1"), 30000);
    ASSERT_TRUE(untilReady.contains(QStringLiteral("READY=1"))) << serve.errors().toStdString();
    // The line is written before the readiness is sent: it is in the pipe already.
    EXPECT_TRUE(serve.waitForLine(QStringLiteral("发送服务已启动"), 2000)) << "ready only once the service started";

    // "never" is never sent, so this gathers messages for the full 2 seconds.
    const QStringList pings = manager.receiveUntil(QStringLiteral("never"), 2000);
    EXPECT_GE(pings.count(QStringLiteral("WATCHDOG=1")), 5) << pings.join(' ').toStdString();
    // Every message while serving is a watchdog ping.
    EXPECT_EQ(pings.count(QStringLiteral("WATCHDOG=1")), pings.size()) << pings.join(' ').toStdString();

    serve.signal(SIGTERM);
    // STOPPING=1 must arrive before serve exits.
    EXPECT_TRUE(
        manager.receiveUntil(QStringLiteral("STOPPING=1"), kExitBoundMs).contains(QStringLiteral("STOPPING=1")));
    ASSERT_TRUE(serve.waitForExit(kExitBoundMs));
    EXPECT_EQ(serve.exitCode(), 0);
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

    // A second folder on the same SQLite file as the running serve.
    const Desk otherFolder(sqliteOf(desk).url, stalled.port(), 20);
    // A second serve is refused with the service message, and a send with the command message.
    const CtlOutcome second = otherFolder.run(otherFolder.serveArguments());
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.err, SendThreadLock::serviceRefusal() + QLatin1Char('\n'));
    const CtlOutcome send = desk.send(QStringLiteral("poweron"));
    EXPECT_EQ(send.status, 1);
    EXPECT_EQ(send.err, SendThreadLock::commandRefusal() + QLatin1Char('\n'));

    const QString password = otherFolder.path() + QStringLiteral("/password");
    // Owner read and write plus read for others gives mode 0604.
    ASSERT_TRUE(
        QFile::setPermissions(password, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    const CtlOutcome open = otherFolder.run(otherFolder.serveArguments());
    EXPECT_EQ(open.status, 1);
    // The refusal names the file and its mode, and comes before serve prints anything.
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
    // A port offset of 0 stalls the command port while rows wait. An offset of 2 makes the result
    // port, two above the command port, the stalled one.
    const Case cases[] = {
        {"SIGTERM while a send thread connects", SIGTERM, true, 0, "开始提交任务"},
        {"SIGINT while a send thread connects", SIGINT, true, 0, "开始提交任务"},
        {"SIGTERM while asking for receive results", SIGTERM, false, 2, "正在刷新LED接收信息..."},
    };
    for (const Case &c : cases) {
        StalledListener stalled;
        ASSERT_TRUE(stalled.stalled());
        const Desk desk(
            QString(), stalled.port() - c.portOffset, 20,
            QStringLiteral("TcpConnTimeoutMS=60000\nSendTimeoutMS=60000\nServePollMS=200\nServeResultSeconds=1"));
        createDatabase(desk, 3);
        ServeRun serve(desk);
        ASSERT_TRUE(serve.waitUntilServing(false)) << c.what << serve.errors().toStdString();
        // A console exists only in the cases that queue rows.
        std::optional<ProducingConsole> console;
        if (c.rowsWaiting) {
            console.emplace(sqliteOf(desk), 3);
            console->produce(QStringLiteral("开电"));
        }
        ASSERT_TRUE(serve.waitForLine(QString::fromUtf8(c.waitingFor))) << c.what << serve.output().toStdString();
        // Gives serve time to get past the printed line into its wait before the signal.
        QThread::msleep(300);

        QElapsedTimer sinceSignal;
        sinceSignal.start();
        serve.signal(c.signalNumber);
        ASSERT_TRUE(serve.waitForExit(kExitBoundMs)) << c.what;
        std::printf("%s: ended %lld ms after the signal\n", c.what, static_cast<long long>(sinceSignal.elapsed()));
        EXPECT_EQ(serve.exitCode(), 0) << c.what;
        // The exit notice names the signal number received.
        EXPECT_TRUE(serve.output().contains(QStringLiteral("收到信号%1,发送服务正在退出......\n").arg(c.signalNumber)))
            << c.what;
        // The exit line is the last output, so nothing was written after shutdown.
        EXPECT_TRUE(serve.output().endsWith(QStringLiteral("发送服务已退出.\n")))
            << c.what << serve.output().right(300).toStdString();
        if (console) {
            // All 3 rows stay not submitted, since no connect ever completed.
            EXPECT_EQ(console->count(QStringLiteral("未提交")), 3) << c.what;
        }
    }
}

} // namespace
