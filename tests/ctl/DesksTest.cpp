// Several operator desks on one PostgreSQL database: each desk is a program folder of its own (its
// working directory, settings file and Temp) whose marqueelinkctl runs send over the shared task rows.
#include "DatabaseRole.h"
#include "Desk.h"
#include "FreshPostgresDatabase.h"
#include "GatewaySimulatorProcess.h"

#include "data/SqlStatement.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <thread>

namespace {

// A fresh database made by the first desk's init-db, with displays 1..count, and the gateways'
// frame logs.
class DesksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!database.available())
            GTEST_SKIP() << "MARQUEELINK_TEST_PG_URL not set";
        ASSERT_TRUE(logs.isValid());
    }

    QString logFile(const QString &name) const { return logs.filePath(name); }

    void createDatabase(const Desk &desk, int displays)
    {
        const CtlOutcome created = desk.initDb();
        ASSERT_EQ(created.status, 0) << created.err.toStdString();
        addDisplays(database.connection(), displays);
    }

    struct Task
    {
        QString key;
        QString state;
    };
    std::vector<Task> tasks() const
    {
        std::vector<Task> rows;
        SqlStatement statement(database.connection(),
                               QStringLiteral("SELECT DI_GPRSNum,CMDID,SubmitState FROM TabTasklist ORDER BY rid"));
        statement.exec();
        while (statement.next())
            rows.push_back(
                {taskKey(statement.value(0).toString(), statement.value(1).toInt()), statement.value(2).toString()});
        return rows;
    }

    int scalar(const QString &sql) const
    {
        SqlStatement statement(database.connection(), sql);
        statement.exec();
        return statement.next() ? statement.value(0).toInt() : -1;
    }

    FreshPostgresDatabase database;
    QTemporaryDir logs;
};

// Two desks (ThreadSendCount 20 and 7) queue and send nine commands to 280 displays at once, each
// command a marqueelinkctl run of its own, one after the other on each desk: 2,520 task rows.
TEST_F(DesksTest, TwoDesksSendEveryTaskRowOnceUnderNumbersOfItsOwn)
{
    constexpr int kDisplays = 280;
    GatewaySimulatorProcess gateway{{QStringLiteral("--log"), logFile(QStringLiteral("frames.log"))}};
    ASSERT_TRUE(gateway.started()) << gateway.errorOutput().toStdString();
    const Desk first(database.target().url, gateway.port(), 20);
    const Desk second(database.target().url, gateway.port(), 7);
    createDatabase(first, kDisplays);

    const auto runAll = [](const Desk &desk, const QStringList &commands, QStringList &failures) {
        for (const QString &command : commands) {
            const CtlOutcome sent = desk.send(command);
            if (sent.status != 0)
                failures << command + QStringLiteral(": ") + QString::number(sent.status) + QLatin1Char(' ') + sent.err;
        }
    };
    QStringList firstFailures;
    QStringList secondFailures;
    std::thread firstDesk(runAll, std::cref(first),
                          QStringList{"poweron", "timesync", "schedule", "brightness", "playlist"},
                          std::ref(firstFailures));
    std::thread secondDesk(runAll, std::cref(second), QStringList{"poweroff", "reset", "loadparams", "timefont"},
                           std::ref(secondFailures));
    firstDesk.join();
    secondDesk.join();
    EXPECT_TRUE(firstFailures.isEmpty()) << firstFailures.join('\n').toStdString();
    EXPECT_TRUE(secondFailures.isEmpty()) << secondFailures.join('\n').toStdString();

    const std::vector<Task> rows = tasks();
    ASSERT_EQ(rows.size(), std::size_t(9 * kDisplays));
    const QMap<QString, int> logged = loggedTasks(logFile(QStringLiteral("frames.log")));
    QStringList wrong;
    for (const Task &task : rows)
        if (task.state != QStringLiteral("已提交") || logged.value(task.key) != 1)
            wrong << QStringLiteral("%1 %2, sent %3 times").arg(task.key, task.state).arg(logged.value(task.key));
    EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " rows: " << wrong.mid(0, 10).join("; ").toStdString();
    EXPECT_EQ(logLineCount(logFile(QStringLiteral("frames.log"))), 9 * kDisplays);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT CMDID FROM TabTasklist GROUP BY CMDID "
                                    "HAVING COUNT(DISTINCT DI_ID)>1) AS shared")),
              0);
    EXPECT_LT(scalar(QStringLiteral("SELECT MAX(CMDID) FROM TabTasklist")), 3000);
}

// A desk killed in the middle of its pass leaves its claims with its connection: the other desk,
// on a gateway of its own, takes its rows over and nothing is lost.
TEST_F(DesksTest, ADeskKilledMidPassHasItsRowsTakenOverByTheOther)
{
    constexpr int kDisplays = 40;
    GatewaySimulatorProcess slow{{QStringLiteral("--fault"), QStringLiteral("slow-ack:150"), QStringLiteral("--log"),
                                  logFile(QStringLiteral("slow.log"))}};
    GatewaySimulatorProcess healthy{{QStringLiteral("--log"), logFile(QStringLiteral("healthy.log"))}};
    ASSERT_TRUE(slow.started() && healthy.started());
    const Desk killed(database.target().url, slow.port(), 20);
    const Desk survivor(database.target().url, healthy.port(), 7);
    createDatabase(killed, kDisplays);

    QProcess run;
    ASSERT_TRUE(killed.startSend(run, QStringLiteral("poweron")));
    const QDeadlineTimer deadline(20000);
    while (logLineCount(logFile(QStringLiteral("slow.log"))) < 4 && !deadline.hasExpired())
        QThread::msleep(20);
    run.kill();
    ASSERT_TRUE(run.waitForFinished(10000));
    ASSERT_GE(logLineCount(logFile(QStringLiteral("slow.log"))), 4);
    const int leftByTheKilled = scalar(QStringLiteral("SELECT COUNT(*) FROM TabTasklist WHERE SubmitState='未提交'"));
    ASSERT_GT(leftByTheKilled, 0) << "the desk finished before it was killed";

    const CtlOutcome sent = survivor.send(QStringLiteral("timesync"));
    EXPECT_EQ(sent.status, 0) << sent.err.toStdString();

    const std::vector<Task> rows = tasks();
    ASSERT_EQ(rows.size(), std::size_t(2 * kDisplays));
    const QMap<QString, int> bySlow = loggedTasks(logFile(QStringLiteral("slow.log")));
    const QMap<QString, int> byHealthy = loggedTasks(logFile(QStringLiteral("healthy.log")));
    for (const Task &task : rows) {
        EXPECT_EQ(task.state, QStringLiteral("已提交")) << task.key.toStdString();
        // Acknowledged by the killed desk but not yet saved: sent once more, never lost.
        EXPECT_GE(bySlow.value(task.key) + byHealthy.value(task.key), 1) << task.key.toStdString();
    }
    EXPECT_GE(byHealthy.size(), kDisplays + leftByTheKilled);
}

// No queue of the run gets a running thread: marqueelinkctl stops waiting at once rather than at
// --timeout (50 s), names every row "未提交" and ends with status 1; nothing went to the gateway.
TEST_F(DesksTest, ARunWhoseSendThreadsCannotConnectEndsWithoutWaitingForItsTimeout)
{
    GatewaySimulatorProcess gateway{{QStringLiteral("--log"), logFile(QStringLiteral("frames.log"))}};
    ASSERT_TRUE(gateway.started()) << gateway.errorOutput().toStdString();
    const Desk creator(database.target().url, gateway.port(), 1);
    createDatabase(creator, 3);
    // An account of its own that may hold a single connection: the desk's command connects, its
    // send threads are refused.
    const DatabaseRole role(database.connection(),
                            QStringLiteral("ml_single_%1").arg(QCoreApplication::applicationPid()),
                            QStringLiteral("LOGIN CONNECTION LIMIT 1"));
    const Desk desk(role.url(database.target().url), gateway.port(), 1);

    QElapsedTimer running;
    running.start();
    const CtlOutcome sent = desk.send(QStringLiteral("poweron"));
    EXPECT_EQ(sent.status, 1) << sent.err.toStdString();
    EXPECT_LT(running.elapsed(), 20000) << "waited for the timeout";
    EXPECT_EQ(sent.out.count(QStringLiteral("未提交")), 3) << sent.out.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TabTasklist WHERE SubmitState='未提交'")), 3);
    EXPECT_EQ(logLineCount(logFile(QStringLiteral("frames.log"))), 0);
}

} // namespace
