// marqueelinkctl serve across a network that fails: each service's link to PostgreSQL runs through a
// relay that freezes, drops or resets it (LinkProxy).
#include "Desk.h"
#include "FreshPostgresDatabase.h"
#include "GatewaySimulatorProcess.h"
#include "LinkProxy.h"
#include "ProducingConsole.h"
#include "ServeRun.h"

#include "data/StopDeadline.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

namespace {

// A short claim time, so that the test waits seconds where a deployment waits a minute.
constexpr int kClaimReleaseSeconds = 4;
// Displays 1 to 20 in one queue: one send thread, with at most one task in flight at a fault.
constexpr int kOneQueue = 25;

// One frame the simulator logged: the task and when it came.
struct LoggedFrame
{
    QString key;
    QDateTime time;
};

std::vector<LoggedFrame> framesOf(const QString &logFile)
{
    std::vector<LoggedFrame> frames;
    QFile file(logFile);
    if (!file.open(QIODevice::ReadOnly))
        return frames;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (!line.isEmpty()) {
            const QJsonObject frame = QJsonDocument::fromJson(line).object();
            frames.push_back({taskKey(frame.value("number").toString(), frame.value("transaction").toInt()),
                              QDateTime::fromString(frame.value("time").toString(), Qt::ISODateWithMs)});
        }
    return frames;
}

class NetworkFaultsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!database.available())
            GTEST_SKIP() << "MARQUEELINK_TEST_PG_URL not set";
        proxy.emplace(QUrl(database.target().url).port());
        ASSERT_TRUE(proxy->listening());
    }

    QString relayedUrl() const
    {
        return QString::fromStdString(proxy->relayedUrl(database.target().url.toStdString()));
    }

    void createDatabase(const Desk &desk, int displays)
    {
        const CtlOutcome created = desk.initDb();
        ASSERT_EQ(created.status, 0) << created.err.toStdString();
        addDisplays(database.connection(), displays);
    }

    QString logFile(const QString &name) const { return logs.filePath(name); }

    static QString settings()
    {
        return QStringLiteral("ServePollMS=500\nServeResultSeconds=3600\nClaimReleaseSeconds=%1")
            .arg(kClaimReleaseSeconds);
    }

    FreshPostgresDatabase database;
    std::optional<LinkProxy> proxy;
    QTemporaryDir logs;
};

// The desk's link freezes in the middle of its pass and the desk is then killed: its session stays
// open on the server (the relay's kernel answers the server's keepalives), but it falls silent, and
// the server ends it at the claim time. The other desk then sends every row it left.
TEST_F(NetworkFaultsTest, AFrozenThenKilledDesksDisplaysAreSentByTheOtherWithinTheClaimTime)
{
    constexpr int kDisplays = 20;
    GatewaySimulatorProcess slow{{QStringLiteral("--fault"), QStringLiteral("slow-ack:300"), QStringLiteral("--log"),
                                  logFile(QStringLiteral("frozen.log"))}};
    GatewaySimulatorProcess healthy{{QStringLiteral("--log"), logFile(QStringLiteral("other.log"))}};
    ASSERT_TRUE(slow.started() && healthy.started());
    const Desk frozen(relayedUrl(), slow.port(), kOneQueue, settings());
    const Desk survivor(database.target().url, healthy.port(), 7, settings());
    createDatabase(survivor, kDisplays);
    ServeRun doomed(frozen);
    ASSERT_TRUE(doomed.waitUntilServing(true)) << doomed.output().toStdString() << doomed.errors().toStdString();

    ProducingConsole console(database.target(), kDisplays);
    console.produce(QStringLiteral("开电"));
    console.produce(QStringLiteral("校时"));
    ASSERT_TRUE(doomed.waitForLine(QStringLiteral("成功:("))) << doomed.output().toStdString();
    ServeRun other(survivor);
    ASSERT_TRUE(other.waitUntilServing(true)) << other.output().toStdString();
    ASSERT_TRUE(other.waitForLine(QStringLiteral("正由其他席位发送"))) << other.output().toStdString();

    proxy->freeze();
    QElapsedTimer sinceFreeze;
    sinceFreeze.start();
    QThread::msleep(1000);
    doomed.signal(SIGKILL);
    ASSERT_TRUE(doomed.waitForExit(10000));
    int left = 0;
    for (const ProducingConsole::Task &task : console.tasks())
        left += task.state != QStringLiteral("已提交");
    ASSERT_GT(left, 0) << "the frozen desk finished before its link froze";

    ASSERT_TRUE(console.waitForSubmitted(2 * kDisplays, 60000)) << other.output().toStdString();
    const qint64 allSentMs = sinceFreeze.elapsed();
    EXPECT_LT(allSentMs, (kClaimReleaseSeconds + 15) * 1000);

    const QMap<QString, int> byFrozen = loggedTasks(logFile(QStringLiteral("frozen.log")));
    const QMap<QString, int> byOther = loggedTasks(logFile(QStringLiteral("other.log")));
    int inFlight = 0;
    for (const ProducingConsole::Task &task : console.tasks()) {
        EXPECT_LE(byFrozen.value(task.key), 1) << task.key.toStdString();
        EXPECT_LE(byOther.value(task.key), 1) << task.key.toStdString();
        EXPECT_GE(byFrozen.value(task.key) + byOther.value(task.key), 1) << task.key.toStdString();
        inFlight += byFrozen.value(task.key) + byOther.value(task.key) == 2;
    }
    // Acknowledged by the frozen desk, whose results could no longer be saved: sent once more.
    EXPECT_LE(inFlight, 1) << "one queue, one pass in flight";
    std::printf("rows left by the frozen desk: %d of %d, all sent %lld ms after the freeze (claim time %d s), "
                "sent by both (in flight at the freeze): %d\n",
                left, 2 * kDisplays, static_cast<long long>(allSentMs), kClaimReleaseSeconds, inFlight);
}

// The service's link freezes: SIGTERM ends it within the exit bound all the same, whether its main
// thread is polling the frozen database or its send threads wait on it in the middle of a pass.
// The connections are then shut and the exit says so.
TEST_F(NetworkFaultsTest, ASignalEndsServeWithinTheBoundWhileItsDatabaseLinkIsFrozen)
{
    struct Case
    {
        const char *what;
        bool midPass;
    };
    constexpr int kDisplays = 6;
    GatewaySimulatorProcess gateway{{QStringLiteral("--fault"), QStringLiteral("slow-ack:300")}};
    ASSERT_TRUE(gateway.started());
    createDatabase(Desk(database.target().url, gateway.port(), 3), kDisplays);
    for (const Case c :
         {Case{"polling the frozen database", false}, Case{"send threads in the middle of a pass", true}}) {
        const Desk desk(relayedUrl(), gateway.port(), 3, settings());
        ServeRun serve(desk);
        ASSERT_TRUE(serve.waitUntilServing(true)) << c.what << serve.errors().toStdString();
        ProducingConsole console(database.target(), kDisplays);
        if (c.midPass) {
            console.produce(QStringLiteral("开电"));
            ASSERT_TRUE(serve.waitForLine(QStringLiteral("成功:("))) << c.what << serve.output().toStdString();
        }
        proxy->freeze();
        QThread::msleep(1500);

        QElapsedTimer sinceSignal;
        sinceSignal.start();
        serve.signal(SIGTERM);
        ASSERT_TRUE(serve.waitForExit(5000)) << c.what << serve.output().toStdString();
        std::printf("%s: ended %lld ms after SIGTERM, status %d\n", c.what,
                    static_cast<long long>(sinceSignal.elapsed()), serve.exitCode());
        EXPECT_GE(sinceSignal.elapsed(), StopDeadline::kSaveTime.count() - 200)
            << c.what << ": gave its threads the time to save";
        EXPECT_NE(serve.exitCode(), 0) << c.what;
        const QString output = serve.output();
        EXPECT_TRUE(output.contains(QStringLiteral("数据库未能按时应答,其连接已中断,发送服务已退出."))
                    || output.contains(QStringLiteral("发送服务未能按时退出,强制结束")))
            << c.what << output.right(600).toStdString();
        if (c.midPass) {
            EXPECT_GT(console.count(QStringLiteral("未提交")), 0) << c.what;
        }
        proxy->reset();
    }
}

// The link of a desk in the middle of its pass is reset: the server ends its sessions and their
// claims, and the other desk takes the displays over. The reset desk submits no further row on a
// claim it lost: every frame it sent after the reset is of a row the other desk never sent, and a
// row both sent was sent by the reset desk before the reset (acknowledged, its result not saved).
TEST_F(NetworkFaultsTest, ALinkResetInThePassSendsNoFrameWithoutAValidClaim)
{
    constexpr int kDisplays = 20;
    GatewaySimulatorProcess slow{{QStringLiteral("--fault"), QStringLiteral("slow-ack:300"), QStringLiteral("--log"),
                                  logFile(QStringLiteral("reset.log"))}};
    GatewaySimulatorProcess healthy{{QStringLiteral("--log"), logFile(QStringLiteral("other.log"))}};
    ASSERT_TRUE(slow.started() && healthy.started());
    const Desk relayed(relayedUrl(), slow.port(), kOneQueue, settings());
    const Desk direct(database.target().url, healthy.port(), 7, settings());
    createDatabase(direct, kDisplays);
    ServeRun reset(relayed);
    ASSERT_TRUE(reset.waitUntilServing(true)) << reset.output().toStdString() << reset.errors().toStdString();
    ProducingConsole console(database.target(), kDisplays);
    console.produce(QStringLiteral("开电"));
    console.produce(QStringLiteral("校时"));
    ServeRun other(direct);
    ASSERT_TRUE(other.waitUntilServing(true)) << other.output().toStdString();
    ASSERT_TRUE(other.waitForLine(QStringLiteral("正由其他席位发送"))) << other.output().toStdString();
    ASSERT_TRUE(reset.waitForLine(QStringLiteral("成功:("))) << reset.output().toStdString();

    const QDateTime resetAt = QDateTime::currentDateTime();
    proxy->reset();
    ASSERT_TRUE(console.waitForSubmitted(2 * kDisplays, 60000))
        << reset.output().toStdString() << other.output().toStdString();
    for (ServeRun *run : {&reset, &other}) {
        EXPECT_TRUE(run->running()) << run->output().right(2000).toStdString() << run->errors().toStdString();
        run->signal(SIGTERM);
        EXPECT_TRUE(run->waitForExit(5000));
    }

    QMap<QString, QDateTime> byOther;
    for (const LoggedFrame &frame : framesOf(logFile(QStringLiteral("other.log")))) {
        EXPECT_FALSE(byOther.contains(frame.key)) << frame.key.toStdString() << " sent twice by the other desk";
        byOther.insert(frame.key, frame.time);
    }
    QSet<QString> byReset;
    int afterReset = 0;
    int inFlight = 0;
    for (const LoggedFrame &frame : framesOf(logFile(QStringLiteral("reset.log")))) {
        EXPECT_FALSE(byReset.contains(frame.key)) << frame.key.toStdString() << " sent twice by the reset desk";
        byReset.insert(frame.key);
        afterReset += frame.time > resetAt;
        if (byOther.contains(frame.key)) {
            ++inFlight;
            EXPECT_LE(frame.time, resetAt)
                << frame.key.toStdString() << " sent by both, by the reset desk after the reset";
        }
    }
    for (const ProducingConsole::Task &task : console.tasks())
        EXPECT_TRUE(byReset.contains(task.key) || byOther.contains(task.key)) << task.key.toStdString();
    EXPECT_LE(inFlight, 1) << "one queue, one pass in flight";
    std::printf(
        "frames: by the reset desk %lld (%d after the reset), by the other %lld; sent by both (in flight): %d\n",
        static_cast<long long>(byReset.size()), afterReset, static_cast<long long>(byOther.size()), inFlight);
}

} // namespace
