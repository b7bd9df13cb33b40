/*
 * Drives TGatewayClient over real loopback sockets. The main peer is a gateway simulator process
 * started per test, whose frame log and state files show what arrived. The rest are in-process
 * listeners that stall, script or delay their replies. The fixture's clients read the fixture's
 * settings afresh at each use and collect every message, so a test can change settings after
 * making a client and then check the texts reported. TearDown restores the shared settings,
 * shutdown flag and fixed clock that tests alter, and RecordingSleeper stands in for the client's
 * pauses so they can be counted. The simulator's ports run command, then online question at +1,
 * then received-result question at +2.
 */
#include "GatewaySimulatorProcess.h"
#include "SampleProgram.h"
#include "StalledListener.h"
#include "TempProgramFolder.h"

#include "common/Clock.h"
#include "common/FontMapping.h"
#include "common/ProcessState.h"
#include "common/Settings.h"
#include "transmission/protocol/SocketErrors.h"
#include "transmission/protocol/SocketLayer.h"
#include "transmission/protocol/TGatewayClient.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <thread>

namespace {

// Polls are kept short so that the silent cases finish quickly; the bounds stay the client's own.
constexpr int kSendWaitMs = 50;
constexpr int kReceiveWaitMs = 50;

// A short send wait and a 2 s connect limit keep failing cases quick; every other value is as
// SettingsValues builds it.
SettingsValues quickSettings()
{
    SettingsValues values;
    values.sendWaitMs = kSendWaitMs;
    values.tcpConnTimeoutMs = 2000;
    return values;
}

class GatewayClientTest : public ::testing::Test
{
protected:
    // Settings, the shutdown flag and the fixed clock are process-wide, so each test's changes are
    // undone here before the next test runs.
    void TearDown() override
    {
        Settings::instance().setValues(SettingsValues());
        ProcessState::instance().shutdown.store(false);
        Clock::setFixedNow({});
    }

    std::unique_ptr<TGatewayClient> makeClient(int port, const QString &address = QStringLiteral("127.0.0.1"))
    {
        auto client = std::make_unique<TGatewayClient>(1000);
        // The lambda returns the fixture's current settings, so a change made after makeClient
        // still reaches this client.
        client->setSettingsSource([this] { return settings; });
        client->setReceiveWaitMs(kReceiveWaitMs);
        // Every message is kept for later checks, and each must come at level 0.
        client->setMessageCallback([this](TGatewayClient *, const QString &text, int level) {
            messages.append(text);
            EXPECT_EQ(level, 0);
        });
        client->SetServer(address, port, 8000);
        return client;
    }

    bool anyMessageStartsWith(const QString &prefix) const
    {
        for (const QString &message : messages) {
            if (message.startsWith(prefix))
                return true;
        }
        return false;
    }

    static QJsonObject readJson(const QString &path)
    {
        // A file that can't be opened gives an empty object, so a missing state file fails the
        // value checks instead of stopping the test.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    TempProgramFolder folder;
    // What the clients of makeClient read at each use.
    SettingsValues settings = quickSettings();
    QStringList messages;
};

TEST_F(GatewayClientTest, EveryCommandIsAcknowledgedAndRecorded)
{
    const QString stateDir = folder.filePath(QStringLiteral("state"));
    const QString logFile = folder.filePath(QStringLiteral("frames.log"));
    // With these options the simulator keeps a state file per display and writes one log line per
    // received frame.
    GatewaySimulatorProcess gateway({QStringLiteral("--state-dir"), stateDir, QStringLiteral("--log"), logFile});
    ASSERT_TRUE(gateway.started()) << qPrintable(gateway.errorOutput());
    auto client = makeClient(gateway.port());
    // A fixed now makes the time-sync frame carry 2024-03-05 14:07:09, which the state file's
    // clock is checked against.
    Clock::setFixedNow(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));

    struct Case
    {
        const char *name;
        int code;
        std::function<bool(TGatewayClient &)> send;
    };
    // Each case pairs a send with the command code the simulator must log for it; the log is
    // checked line by line in this order.
    const Case cases[] = {
        {"power on", 248, [](TGatewayClient &c) { return c.SendPowerOn(); }},
        {"reset", 240, [](TGatewayClient &c) { return c.SendReset(); }},
        {"firmware", 223, [](TGatewayClient &c) { return c.SendFirmwareUpgrade(); }},
        {"load params", 241, [](TGatewayClient &c) { return c.SendLoadParams(160, 128); }},
        {"brightness", 242, [](TGatewayClient &c) { return c.SendBrightness(0, 12); }},
        {"time sync", 243, [](TGatewayClient &c) { return c.SendTimeSync(); }},
        {"schedule", 247,
         [](TGatewayClient &c) {
             c.parameters().addTimePair(QTime(7, 0), QTime(9, 30));
             return c.SendSchedule();
         }},
        {"delete", 251,
         [](TGatewayClient &c) {
             // Thirty delete entries, numbered 0 to 29.
             for (int i = 0; i < 30; ++i)
                 c.parameters().addDeleteEntry(i);
             return c.SendDeletePrograms();
         }},
        {"time-area font", 252, [](TGatewayClient &c) { return c.SendTimeAreaFont(); }},
        {"program", 250,
         [](TGatewayClient &c) {
             const QDateTime start(QDate(2024, 3, 1), QTime(8, 0));
             c.parameters().setProgramInfo(2, true, true, false, false, start, start.addDays(30));
             c.SetClockArea(FontMapping::cellFont(12), 0, 112, 160, 16, 5, 1, 4);
             c.parameters().setPageArea({0, 0, 160, 112, 0});
             c.parameters().addPageRecord(3, 1, 20, 5);
             // 4480 bytes for the 160 x 112 page area, that is 17920 pixels at two bits each.
             QByteArray data(4480, '\xff');
             data[1] = '\x7f'; // top-left pixel red
             c.parameters().setPageData(data);
             return c.SendProgram({QStringLiteral("0"), QStringLiteral("2")});
         }},
        {"play list", 244,
         [](TGatewayClient &c) {
             c.parameters().addPlayListEntry(0);
             c.parameters().addPlayListEntry(2);
             return c.SendPlayList();
         }},
    };
    quint16 transaction = 100;
    for (const Case &c : cases) {
        // Parameters are cleared before each command, so entries one case adds, such as schedule
        // pairs or delete entries, never reach the next.
        client->ResetTaskParameters();
        // Transactions run 101, 102 and so on, so log line i must show 101 + i.
        client->SetTarget("BX-GP000001", 1, ++transaction);
        EXPECT_TRUE(c.send(*client)) << c.name;
    }
    // The command connection reports its success text and no send or receive failure occurs.
    EXPECT_TRUE(anyMessageStartsWith(QStringLiteral("连接设备成功:")));
    EXPECT_FALSE(anyMessageStartsWith(QStringLiteral("发送接收数据失败")));

    QFile log(logFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    // One JSON object per line, and there must be at least one line per case.
    ASSERT_GE(lines.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const QJsonObject line = QJsonDocument::fromJson(lines.at(static_cast<qsizetype>(i))).object();
        EXPECT_EQ(line.value(QStringLiteral("command")).toInt(), cases[i].code) << cases[i].name;
        EXPECT_EQ(line.value(QStringLiteral("transaction")).toInt(), 101 + static_cast<int>(i));
        EXPECT_EQ(line.value(QStringLiteral("number")).toString(), QStringLiteral("BX-GP000001"));
        EXPECT_EQ(line.value(QStringLiteral("checksum")).toString(), QStringLiteral("good"));
    }

    // The state file is named after the display number and holds what the commands set, with the
    // program stored under its number 2.
    const QJsonObject state = readJson(QDir(stateDir).filePath(QStringLiteral("BX-GP000001.json")));
    EXPECT_EQ(state.value(QStringLiteral("power")).toString(), QStringLiteral("on"));
    EXPECT_EQ(state.value(QStringLiteral("brightness")).toInt(), 12);
    EXPECT_EQ(state.value(QStringLiteral("clock")).toString(), QStringLiteral("2024-03-05 14:07:09"));
    EXPECT_EQ(state.value(QStringLiteral("schedule")).toArray(), QJsonArray{QStringLiteral("07:00-09:30")});
    EXPECT_EQ(state.value(QStringLiteral("playList")).toArray(), (QJsonArray{0, 2}));
    // 35 glyphs, matching the 14 + 14 + 7 records of the time-area font packet.
    EXPECT_EQ(state.value(QStringLiteral("timeAreaFontGlyphs")).toInt(), 35);
    const QJsonObject program =
        state.value(QStringLiteral("programs")).toObject().value(QStringLiteral("2")).toObject();
    EXPECT_EQ(program.value(QStringLiteral("startDate")).toString(), QStringLiteral("2024-03-01"));
    EXPECT_EQ(program.value(QStringLiteral("pageRecords")).toArray().size(), 1);

    // The simulator renders the page to a PNG; only the top-left pixel was marked red.
    const QImage page(QDir(stateDir).filePath(QStringLiteral("BX-GP000001.png")));
    ASSERT_EQ(page.size(), QSize(160, 112));
    EXPECT_EQ(page.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(page.pixel(1, 0), qRgb(0, 0, 0));

    int status = -1;
    int count = 0;
    std::vector<quint16> numbers;
    // The received-result question goes to port + 2 and lists the transactions the gateway took,
    // from 101 to 100 + the case count.
    auto query = makeClient(gateway.port() + 2);
    ASSERT_TRUE(query->QueryReceived(status, count, numbers));
    EXPECT_EQ(status, 0);
    ASSERT_EQ(count, static_cast<int>(std::size(cases)));
    EXPECT_EQ(numbers.front(), 101);
    EXPECT_EQ(numbers.back(), 100 + std::size(cases));
}

TEST_F(GatewayClientTest, ConnectTextsDifferByConnection)
{
    GatewaySimulatorProcess gateway;
    ASSERT_TRUE(gateway.started()) << qPrintable(gateway.errorOutput());
    struct Case
    {
        const char *name;
        int portOffset;
        std::function<bool(TGatewayClient &)> connect;
        QStringList texts;
    };
    // The result connection reports its success twice and with a full stop; the other two report
    // it once, with a colon.
    const Case cases[] = {
        {"command", 0, [](TGatewayClient &c) { return c.ConnectCommand(); }, {QStringLiteral("连接设备成功:")}},
        {"status", 1, [](TGatewayClient &c) { return c.ConnectStatus(); }, {QStringLiteral("连接设备成功:")}},
        {"result",
         2,
         [](TGatewayClient &c) { return c.ConnectResult(); },
         {QStringLiteral("连接设备成功."), QStringLiteral("连接设备成功.")}},
    };
    for (const Case &c : cases) {
        messages.clear();
        auto client = makeClient(gateway.port() + c.portOffset);
        EXPECT_TRUE(c.connect(*client)) << c.name;
        EXPECT_EQ(messages, c.texts) << c.name;
        // A second connect replaces the open connection.
        EXPECT_TRUE(c.connect(*client)) << c.name;
        // The second connect adds the same texts again, doubling the count.
        EXPECT_EQ(messages.size(), 2 * c.texts.size()) << c.name;
    }
}

TEST_F(GatewayClientTest, TaskParametersOfOneDisplayDoNotReachTheNext)
{
    const QString stateDir = folder.filePath(QStringLiteral("state"));
    GatewaySimulatorProcess gateway({QStringLiteral("--state-dir"), stateDir});
    ASSERT_TRUE(gateway.started()) << qPrintable(gateway.errorOutput());
    auto client = makeClient(gateway.port());
    client->ResetTaskParameters();
    client->SetTarget("BX-GP000001", 1, 1);
    client->parameters().addPlayListEntry(0);
    client->parameters().addPlayListEntry(1);
    ASSERT_TRUE(client->SendPlayList());
    // ResetTaskParameters also sets the transaction back to 0 before the second display is
    // targeted.
    client->ResetTaskParameters();
    EXPECT_EQ(client->transaction(), 0);
    client->SetTarget("BX-GP000002", 1, 2);
    client->parameters().addPlayListEntry(4);
    ASSERT_TRUE(client->SendPlayList());

    // Each display's state holds only its own play list: 0 and 1 for the first, and 4 alone for
    // the second.
    EXPECT_EQ(readJson(QDir(stateDir).filePath(QStringLiteral("BX-GP000001.json")))
                  .value(QStringLiteral("playList"))
                  .toArray(),
              (QJsonArray{0, 1}));
    EXPECT_EQ(readJson(QDir(stateDir).filePath(QStringLiteral("BX-GP000002.json")))
                  .value(QStringLiteral("playList"))
                  .toArray(),
              QJsonArray{4});
}

TEST_F(GatewayClientTest, ProgramsThatCannotBeFramedAreNotSent)
{
    const QString logFile = folder.filePath(QStringLiteral("frames.log"));
    GatewaySimulatorProcess gateway({QStringLiteral("--log"), logFile});
    ASSERT_TRUE(gateway.started()) << qPrintable(gateway.errorOutput());
    auto client = makeClient(gateway.port());
    client->parameters().setProgramInfo(1, true, false, false, false, QDateTime::currentDateTime(),
                                        QDateTime::currentDateTime());
    client->parameters().setPageArea({0, 0, 160, 112, 0});
    client->parameters().setPageData(QByteArray(4480, '\xff'));
    client->parameters().addPageRecord(1, 0, 10, 1);
    client->parameters().addPageRecord(1, 0, 10, 1);

    // The send with an empty play list fails with the too-long message, so these parameters build
    // a packet that can't be framed.
    EXPECT_FALSE(client->SendProgram({}));
    EXPECT_TRUE(anyMessageStartsWith(QStringLiteral("数据包过长:")));
    // A non-numeric play-list entry throws std::invalid_argument instead of returning false.
    EXPECT_THROW(client->SendProgram({QStringLiteral("1"), QStringLiteral("x")}), std::invalid_argument);
    // 100 entries exceed the play list's limit, and the message carries the count 100.
    QStringList hundred;
    for (int i = 0; i < 100; ++i)
        hundred.append(QString::number(i));
    EXPECT_FALSE(client->SendProgram(hundred));
    EXPECT_TRUE(anyMessageStartsWith(QStringLiteral("播放列表项数过多:100")));

    // An empty frame log proves that none of the refused programs reached the gateway.
    QFile log(logFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().isEmpty());
}

// Records the pauses instead of sleeping.
class RecordingSleeper final : public Sleeper
{
public:
    // Records the requested length, then runs afterPause, which lets a test change settings
    // between two pauses.
    void pause(int milliseconds, const Stop &) override
    {
        pauses.push_back(milliseconds);
        if (afterPause)
            afterPause();
    }
    std::vector<int> pauses;
    std::function<void()> afterPause;
};

TEST_F(GatewayClientTest, PausesAfterFullPiecesAndBeforeEachPoll)
{
    GatewaySimulatorProcess gateway;
    ASSERT_TRUE(gateway.started()) << qPrintable(gateway.errorOutput());
    struct Case
    {
        const char *name;
        std::function<bool(TGatewayClient &)> send;
        int piecePauses;
    };
    const Case cases[] = {
        {"power on, 40 bytes", [](TGatewayClient &c) { return c.SendPowerOn(); }, 1},
        {"time-area font, 904 bytes", [](TGatewayClient &c) { return c.SendTimeAreaFont(); }, 1},
        {"program, 4601 bytes",
         [](TGatewayClient &c) {
             c.parameters() = SampleProgram::parameters(QByteArray(4480, '\xff'));
             return c.SendProgram({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("4")});
         },
         4},
    };
    for (const Case &c : cases) {
        auto sleeper = std::make_shared<RecordingSleeper>();
        // The poll pause comes from the SendWaitMS setting.
        SettingsValues values = Settings::instance().values();
        values.sendWaitMs = 777;
        Settings::instance().setValues(values);
        auto client = std::make_unique<TGatewayClient>();
        client->SetServer(QStringLiteral("127.0.0.1"), gateway.port(), 8000);
        client->setSleeper(sleeper);
        // Without real pauses the receive wait alone has to cover the gateway's answer.
        client->setReceiveWaitMs(2000);
        ASSERT_TRUE(c.send(*client)) << c.name;
        // At least one poll pause must follow the piece pauses.
        ASSERT_GT(sleeper->pauses.size(), static_cast<std::size_t>(c.piecePauses)) << c.name;
        // Piece pauses last 50 ms whatever SendWaitMS says, and polls use the 777 ms setting. 4601
        // bytes make 4 full 1024-byte pieces, while 40 and 904 bytes are one piece each.
        for (std::size_t i = 0; i < sleeper->pauses.size(); ++i)
            EXPECT_EQ(sleeper->pauses[i], i < static_cast<std::size_t>(c.piecePauses) ? 50 : 777) << c.name << " " << i;
    }
}

TEST_F(GatewayClientTest, RefusedConnectionFailsEveryTimeWithTheConnectText)
{
    GatewaySimulatorProcess gateway({QStringLiteral("--fault"), QStringLiteral("refuse")});
    ASSERT_TRUE(gateway.started()) << qPrintable(gateway.errorOutput());
    auto client = makeClient(gateway.port());
    EXPECT_FALSE(client->SendPowerOn());
    EXPECT_FALSE(client->SendPowerOff());
    // One message per command: both fail at connect with the same 10061 text.
    ASSERT_EQ(messages.size(), 2);
    for (const QString &message : messages)
        EXPECT_EQ(
            message,
            QStringLiteral("连接设备失败:Windows socket error: Error: [10061] - [ConnRefused], on API 'WSAConnect'"));
}

TEST_F(GatewayClientTest, HostNameIsNotLookedUp)
{
    // A name instead of a numeric address fails at connect with a socket error text, whatever port
    // is given.
    auto client = makeClient(15065, QStringLiteral("localhost"));
    EXPECT_FALSE(client->ConnectCommand());
    EXPECT_TRUE(anyMessageStartsWith(QStringLiteral("连接设备失败:Windows socket error:")));
}

TEST_F(GatewayClientTest, UnansweredFramesFailWithTheReceiveMessages)
{
    struct Case
    {
        const char *fault;
        bool repeated; // the would-block repetition runs when the receive ran out of time
    };
    const Case cases[] = {{"silent", true}, {"close-mid-frame", false}};
    for (const Case &c : cases) {
        messages.clear();
        GatewaySimulatorProcess gateway({QStringLiteral("--fault"), QString::fromLatin1(c.fault)});
        ASSERT_TRUE(gateway.started()) << qPrintable(gateway.errorOutput());
        auto client = makeClient(gateway.port());
        client->SetTarget("BX-GP000001", 1, 5);
        EXPECT_FALSE(client->SendPowerOn()) << c.fault;
        EXPECT_TRUE(anyMessageStartsWith(QStringLiteral("发送接收数据失败: 错误信息:"))) << c.fault;
        // Only a receive that ran out of time, the silent case, adds the repetition message with
        // 10035; a connection closed mid-frame does not.
        EXPECT_EQ(messages.contains(QStringLiteral("重复接收数据失败: 错误信息:10035")), c.repeated) << c.fault;
    }
}

TEST_F(GatewayClientTest, WrongAcknowledgementFailsSilently)
{
    GatewaySimulatorProcess gateway({QStringLiteral("--fault"), QStringLiteral("bad-ack")});
    ASSERT_TRUE(gateway.started()) << qPrintable(gateway.errorOutput());
    auto client = makeClient(gateway.port());
    EXPECT_FALSE(client->SendReset());
    // A wrong acknowledgement leaves only the connect message, so the failure shows in the return
    // value alone.
    EXPECT_EQ(messages, QStringList{QStringLiteral("连接设备成功:")});
}

TEST_F(GatewayClientTest, SlowAcknowledgementWithinThePollsSucceeds)
{
    // A 300 ms delay falls well inside 40 polls of 50 ms each.
    GatewaySimulatorProcess gateway({QStringLiteral("--fault"), QStringLiteral("slow-ack:300")});
    ASSERT_TRUE(gateway.started()) << qPrintable(gateway.errorOutput());
    auto client = makeClient(gateway.port());
    EXPECT_TRUE(client->SendPowerOn());
    EXPECT_FALSE(anyMessageStartsWith(QStringLiteral("发送接收数据失败")));
}

TEST_F(GatewayClientTest, SlowAcknowledgementBeyondThePollsFails)
{
    GatewaySimulatorProcess gateway({QStringLiteral("--fault"), QStringLiteral("slow-ack:1500")});
    ASSERT_TRUE(gateway.started()) << qPrintable(gateway.errorOutput());
    auto client = makeClient(gateway.port());
    // The frame is sent by hand on an opened command connection, so SendPacket's own polling is
    // what the 1500 ms delay outlasts.
    ASSERT_TRUE(client->ConnectCommand());
    client->packetBuffer() = QByteArray::fromHex("01F800FF00AA");
    // SendPacket returns true although no acknowledgement arrived; the empty reply and the failure
    // message are what show the miss.
    EXPECT_TRUE(client->SendPacket(6, 6, 2));
    EXPECT_TRUE(client->reply().isEmpty());
    EXPECT_TRUE(anyMessageStartsWith(QStringLiteral("发送接收数据失败: 错误信息:")));
}

TEST_F(GatewayClientTest, ShutdownEndsThePollWithoutFailureMessage)
{
    GatewaySimulatorProcess gateway({QStringLiteral("--fault"), QStringLiteral("silent")});
    ASSERT_TRUE(gateway.started()) << qPrintable(gateway.errorOutput());
    // Long pauses: without the flag this would take 40 polls of 200 ms.
    settings.sendWaitMs = 200;
    auto client = makeClient(gateway.port());
    // The flag rises after 300 ms, so the send must end on it rather than by running out its
    // polls.
    std::thread stopper([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ProcessState::instance().shutdown.store(true);
    });
    const bool sent = client->SendPowerOn();
    // The flag stays set for the question below, and TearDown clears it.
    stopper.join();
    EXPECT_FALSE(sent);
    EXPECT_FALSE(anyMessageStartsWith(QStringLiteral("发送接收数据失败")));
    EXPECT_FALSE(anyMessageStartsWith(QStringLiteral("重复接收数据失败")));

    int byteCount = -1;
    int count = -1;
    QByteArray numbers;
    // While shutdown is set, the online question fails too and reports a count of 0.
    auto query = makeClient(gateway.port() + 1);
    EXPECT_FALSE(query->QueryOnline(byteCount, count, numbers));
    EXPECT_EQ(count, 0);
}

// Each wait of a command, against a gateway that never answers, ends soon after the program shuts
// down or the client's thread is asked to end, without a failure message.
TEST_F(GatewayClientTest, AStopEndsEveryWaitOfACommand)
{
    GatewaySimulatorProcess silent({QStringLiteral("--fault"), QStringLiteral("silent")});
    ASSERT_TRUE(silent.started()) << qPrintable(silent.errorOutput());
    StalledListener stalled;
    // StalledListener's accept queue is full, so a connect to it neither completes nor is refused
    // until its bound.
    ASSERT_TRUE(stalled.stalled()) << "a connect to the full accept queue completed";
    enum class Stop { Shutdown, Interruption };
    struct Case
    {
        const char *name;
        int port;
        Stop stop;
    };
    const Case cases[] = {
        {"connect, shutdown", stalled.port(), Stop::Shutdown},
        {"connect, interruption", stalled.port(), Stop::Interruption},
        {"acknowledgement polls, shutdown", silent.port(), Stop::Shutdown},
        {"acknowledgement polls, interruption", silent.port(), Stop::Interruption},
    };
    constexpr int kStopAfterMs = 300;
    for (const Case &c : cases) {
        ProcessState::instance().shutdown.store(false);
        messages.clear();
        // Unstopped, the connect would wait 8 s and the polls 40 x 1 s.
        settings.sendWaitMs = 1000;
        // A connect timeout of 0 makes the connect bound fall back to SendTimeoutMS, 8000 ms, as
        // the bounds test shows.
        settings.tcpConnTimeoutMs = 0;
        settings.sendTimeoutMs = 8000;
        auto client = makeClient(c.port);
        bool sent = true;
        // SendPowerOn runs on a QThread so that requestInterruption reaches the thread the client
        // runs on.
        std::unique_ptr<QThread> worker(QThread::create([&] { sent = client->SendPowerOn(); }));
        QElapsedTimer timer;
        timer.start();
        worker->start();
        std::this_thread::sleep_for(std::chrono::milliseconds(kStopAfterMs));
        if (c.stop == Stop::Shutdown)
            ProcessState::instance().shutdown.store(true);
        else
            worker->requestInterruption();
        // The 10 s wait only keeps the test from hanging; the real limit is the stop time plus
        // 1000 ms.
        ASSERT_TRUE(worker->wait(QDeadlineTimer(10000))) << c.name;
        EXPECT_LT(timer.elapsed(), kStopAfterMs + 1000) << c.name;
        EXPECT_FALSE(sent) << c.name;
        // A stop is not a failure, so neither the connect nor the receive failure text may appear.
        EXPECT_FALSE(anyMessageStartsWith(QStringLiteral("连接设备失败"))) << c.name;
        EXPECT_FALSE(anyMessageStartsWith(QStringLiteral("发送接收数据失败"))) << c.name;
    }
}

TEST_F(GatewayClientTest, ConnectToAGatewayThatAcceptsNoConnectionIsBounded)
{
    StalledListener gateway;
    ASSERT_TRUE(gateway.stalled()) << "a connect to the full accept queue completed";
    struct Case
    {
        const char *name;
        int connectTimeoutMs;
        int sendTimeoutMs;
        int boundMs;
    };
    // With TcpConnTimeoutMS 600 the connect gives up after 600 ms; with 0 it uses SendTimeoutMS,
    // 900.
    const Case cases[] = {
        {"TcpConnTimeoutMS", 600, 8000, 600},
        {"TcpConnTimeoutMS 0: SendTimeoutMS", 0, 900, 900},
    };
    for (const Case &c : cases) {
        messages.clear();
        settings.tcpConnTimeoutMs = c.connectTimeoutMs;
        settings.sendTimeoutMs = c.sendTimeoutMs;
        auto client = makeClient(gateway.port());
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(client->SendPowerOn()) << c.name;
        // The 50 ms below the bound allows for timer coarseness, and the second of slack above
        // covers scheduling.
        EXPECT_GE(timer.elapsed(), c.boundMs - 50) << c.name;
        EXPECT_LT(timer.elapsed(), c.boundMs + 1000) << c.name;
        // Running out of time reports 10060, named TimedOut.
        EXPECT_EQ(messages,
                  QStringList{QStringLiteral(
                      "连接设备失败:Windows socket error: Error: [10060] - [TimedOut], on API 'WSAConnect'")})
            << c.name;
    }
}

TEST(GatewayClientBounds, ConnectAndSendAreNeverUnbounded)
{
    struct Case
    {
        int connectTimeoutMs;
        int sendTimeoutMs;
        int connectBoundMs;
        int sendBoundMs;
    };
    // The connect bound is TcpConnTimeoutMS if positive, else SendTimeoutMS if positive, else
    // 8000. The send bound is SendTimeoutMS if positive, else 8000, so {0, 0} and {-5, -1} both
    // give 8000 for each.
    const Case cases[] = {{600, 8000, 600, 8000}, {0, 900, 900, 900}, {0, 0, 8000, 8000}, {-5, -1, 8000, 8000}};
    for (const Case &c : cases) {
        SettingsValues values;
        values.tcpConnTimeoutMs = c.connectTimeoutMs;
        values.sendTimeoutMs = c.sendTimeoutMs;
        EXPECT_EQ(TGatewayClient::connectBoundMs(values), c.connectBoundMs)
            << c.connectTimeoutMs << "/" << c.sendTimeoutMs;
        EXPECT_EQ(TGatewayClient::sendBoundMs(values), c.sendBoundMs) << c.connectTimeoutMs << "/" << c.sendTimeoutMs;
    }
}

// A peer whose connection is never accepted takes bytes only until its small receive buffer is full.
TEST(SocketLayerTest, ASendToAPeerThatNeverReadsEndsAtItsBoundOrAtAStop)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // Small buffers here and on the client below keep the 4 MiB send from disappearing into kernel
    // buffers.
    const int small = 4096;
    ::setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&address), size), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size), 0);
    const QByteArray data(4 * 1024 * 1024, 'x');
    struct Case
    {
        const char *name;
        int waitMs;
        int stopAfterMs; // -1: never
        int code;
    };
    // The bound case ends with kTimedOut, and the stop case with code 10004.
    const Case cases[] = {{"bound", 400, -1, SocketErrors::kTimedOut}, {"stop", 20000, 300, 10004}};
    for (const Case &c : cases) {
        // open's connect completes through the listen backlog, even though accept is never called.
        SocketResult opened = SocketLayer::open(QStringLiteral("127.0.0.1"), ntohs(address.sin_port), 2000, {});
        ASSERT_TRUE(opened.ok) << c.name << " " << qPrintable(opened.text);
        SocketLayer::setBufferSize(opened.socket, true, small);
        QElapsedTimer timer;
        timer.start();
        // The stop turns true 300 ms in for the stop case, and never for the bound case.
        const auto stop = [&] { return c.stopAfterMs >= 0 && timer.elapsed() >= c.stopAfterMs; };
        const int sent =
            SocketLayer::send(opened.socket, data.constData(), static_cast<int>(data.size()), c.waitMs, stop);
        const qint64 elapsed = timer.elapsed();
        EXPECT_GE(sent, 0) << c.name;
        // Some bytes may leave before the buffers fill, but never all 4 MiB.
        EXPECT_LT(sent, data.size()) << c.name;
        EXPECT_EQ(SocketLayer::lastError(), c.code) << c.name;
        // Each case takes at least its own limit, the stop time or the wait, and less than a
        // second more.
        EXPECT_GE(elapsed, c.stopAfterMs >= 0 ? c.stopAfterMs : c.waitMs) << c.name;
        EXPECT_LT(elapsed, (c.stopAfterMs >= 0 ? c.stopAfterMs : c.waitMs) + 1000) << c.name;
        SocketLayer::close(opened.socket);
    }
    ::close(listener);
}

TEST_F(GatewayClientTest, MessagesAreDroppedWhileAnotherClientDelivers)
{
    std::mutex gate;
    std::condition_variable changed;
    bool locked = false;
    bool release = false;
    // The holder thread takes the process-wide gateway client lock and keeps it until release is
    // set.
    std::thread holder([&] {
        std::lock_guard<std::mutex> held(ProcessState::instance().gatewayClientLock);
        std::unique_lock<std::mutex> wait(gate);
        locked = true;
        changed.notify_all();
        changed.wait(wait, [&] { return release; });
    });
    {
        // Waits until the lock is surely held before the client tries to connect.
        std::unique_lock<std::mutex> wait(gate);
        changed.wait(wait, [&] { return locked; });
    }
    // A connect to "localhost" can only fail, so the test can see whether a failure message is
    // reported.
    auto client = makeClient(1, QStringLiteral("localhost"));
    // While another holder has the lock, the connect fails and reports nothing.
    EXPECT_FALSE(client->ConnectCommand());
    {
        std::lock_guard<std::mutex> wait(gate);
        release = true;
    }
    changed.notify_all();
    holder.join();
    EXPECT_TRUE(messages.isEmpty());
    // Once the lock is free, the same failing connect reports exactly one message.
    EXPECT_FALSE(client->ConnectCommand());
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(GatewayClientTest, OnlineQuestion)
{
    struct Case
    {
        QStringList arguments;
        QStringList expected;
        int byteCount;
        const char *message;
    };
    QStringList full;
    // 255 numbers of 11 characters each, "OV" plus nine digits: 255 x 11 = 2805 bytes.
    for (int i = 0; i < 255; ++i)
        full.append(QStringLiteral("OV%1").arg(i, 9, 10, QLatin1Char('0')));
    // Byte counts are 11 per number, so three numbers give 33; with no --online argument the list
    // is empty.
    const Case cases[] = {
        {{QStringLiteral("--online"), QStringLiteral("BX-GP000001,13800,BX-GP000003")},
         {QStringLiteral("BX-GP000001"), QStringLiteral("13800"), QStringLiteral("BX-GP000003")},
         33,
         nullptr},
        {{}, {}, 0, nullptr},
        {{QStringLiteral("--fault"), QStringLiteral("full-online")}, full, 255 * 11, nullptr},
        {{QStringLiteral("--fault"), QStringLiteral("garbage-online")}, {}, 0, "查询状态信息失败: 错误信息:10035"},
        {{QStringLiteral("--fault"), QStringLiteral("silent")}, {}, 0, "查询状态信息失败: 错误信息:10035"},
    };
    for (const Case &c : cases) {
        messages.clear();
        GatewaySimulatorProcess gateway(c.arguments);
        ASSERT_TRUE(gateway.started()) << qPrintable(gateway.errorOutput());
        auto client = makeClient(gateway.port() + 1);
        int byteCount = -1;
        int count = -1;
        QByteArray numbers;
        // QueryOnline returns true even for garbage and silence; those cases report an empty list
        // and the 10035 failure text.
        ASSERT_TRUE(client->QueryOnline(byteCount, count, numbers)) << qPrintable(c.arguments.join(u' '));
        EXPECT_EQ(byteCount, c.byteCount) << qPrintable(c.arguments.join(u' '));
        EXPECT_EQ(count, c.expected.size()) << qPrintable(c.arguments.join(u' '));
        EXPECT_EQ(TGatewayClient::OnlineNumbers(numbers, count), c.expected) << qPrintable(c.arguments.join(u' '));
        if (c.message != nullptr) {
            EXPECT_TRUE(anyMessageStartsWith(QString::fromUtf8(c.message))) << qPrintable(messages.join(u'|'));
        }
    }
}

TEST_F(GatewayClientTest, ASilentGatewayIsPolledSixTimesInEachOfTwoPhasesPerQuestion)
{
    GatewaySimulatorProcess gateway({QStringLiteral("--fault"), QStringLiteral("silent")});
    ASSERT_TRUE(gateway.started()) << qPrintable(gateway.errorOutput());
    struct Case
    {
        const char *question;
        int portOffset;
        std::function<void(TGatewayClient &)> ask;
    };
    const Case cases[] = {
        {"online", 1,
         [](TGatewayClient &client) {
             int byteCount = 0;
             int count = 0;
             QByteArray numbers;
             client.QueryOnline(byteCount, count, numbers);
         }},
        {"received", 2,
         [](TGatewayClient &client) {
             int status = 0;
             int count = 0;
             std::vector<quint16> numbers;
             client.QueryReceived(status, count, numbers);
         }},
    };
    for (const Case &c : cases) {
        // Each question goes to its own port: +1 for online, +2 for received results.
        auto client = makeClient(gateway.port() + c.portOffset);
        auto sleeper = std::make_shared<RecordingSleeper>();
        client->setSleeper(sleeper);
        c.ask(*client);
        // Two phases of six polls give 12 pauses, all at the 50 ms send wait, for either question.
        EXPECT_EQ(sleeper->pauses, std::vector<int>(12, kSendWaitMs)) << c.question;
    }
}

TEST_F(GatewayClientTest, EveryPollPausesForTheSendWaitInForceThen)
{
    GatewaySimulatorProcess gateway({QStringLiteral("--fault"), QStringLiteral("silent")});
    ASSERT_TRUE(gateway.started()) << qPrintable(gateway.errorOutput());
    auto client = makeClient(gateway.port() + 1);
    auto sleeper = std::make_shared<RecordingSleeper>();
    // The operator changes SendWaitMS while the question runs.
    sleeper->afterPause = [this] { settings.sendWaitMs = 80; };
    client->setSleeper(sleeper);
    int byteCount = 0;
    int count = 0;
    QByteArray numbers;
    client->QueryOnline(byteCount, count, numbers);
    // The first pause is 50 ms, and from the second on the changed 80 ms applies, so the setting
    // is read again before each poll.
    std::vector<int> expected(12, 80);
    expected.front() = kSendWaitMs;
    EXPECT_EQ(sleeper->pauses, expected);
}

TEST_F(GatewayClientTest, ReceiveResultQuestionWithOversizedAndPartialLists)
{
    struct Case
    {
        const char *fault;
        int count;
        bool numbered; // whether the numbers arrived whole
        const char *message;
    };
    // Oversized announces 4000 results but keeps only 3071, numbered 1 to 3071. Partial announces
    // 10 whose numbers never arrive whole, so they stay 0.
    const Case cases[] = {
        {"oversized-results", 3071, true, "接收结果数量4000超出缓冲区"},
        {"partial-results", 10, false, "查询接收结果失败: 错误信息:10035"},
    };
    for (const Case &c : cases) {
        messages.clear();
        GatewaySimulatorProcess gateway({QStringLiteral("--fault"), QString::fromLatin1(c.fault)});
        ASSERT_TRUE(gateway.started()) << qPrintable(gateway.errorOutput());
        auto client = makeClient(gateway.port() + 2);
        int status = -1;
        int count = -1;
        std::vector<quint16> numbers;
        ASSERT_TRUE(client->QueryReceived(status, count, numbers)) << c.fault;
        EXPECT_EQ(count, c.count) << c.fault;
        ASSERT_EQ(numbers.size(), static_cast<std::size_t>(c.count)) << c.fault;
        for (int i = 0; i < c.count; ++i)
            ASSERT_EQ(numbers[static_cast<std::size_t>(i)], c.numbered ? i + 1 : 0) << c.fault << " " << i;
        EXPECT_TRUE(anyMessageStartsWith(QString::fromUtf8(c.message))) << qPrintable(messages.join(u'|'));
    }
}

TEST_F(GatewayClientTest, QuestionsFailWhenTheirPortRefuses)
{
    GatewaySimulatorProcess gateway({QStringLiteral("--fault"), QStringLiteral("refuse")});
    ASSERT_TRUE(gateway.started()) << qPrintable(gateway.errorOutput());
    int byteCount = 0;
    int count = 0;
    QByteArray numbers;
    EXPECT_FALSE(makeClient(gateway.port() + 1)->QueryOnline(byteCount, count, numbers));
    int status = 0;
    std::vector<quint16> received;
    EXPECT_FALSE(makeClient(gateway.port() + 2)->QueryReceived(status, count, received));
    // Each question opens its own port, and both report the connect failure text.
    EXPECT_EQ(messages.filter(QStringLiteral("连接设备失败:")).size(), 2);
}

// A gateway that writes scripted replies, with a pause between them, to the first connection.
class ScriptedGateway final
{
public:
    // Binds port 0 on loopback so the system picks a free port; m_port stays 0 when any step
    // fails, which the tests check.
    explicit ScriptedGateway(std::vector<QByteArray> replies)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), size) == 0 && ::listen(m_listener, 1) == 0
            && ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &size) == 0)
            m_port = ntohs(address.sin_port);
        m_thread = std::thread([this, replies = std::move(replies)] { serve(replies); });
    }
    // Shutting the listener down ends an accept still waiting when no client connected, so join
    // returns.
    ~ScriptedGateway()
    {
        ::shutdown(m_listener, SHUT_RDWR);
        m_thread.join();
        ::close(m_listener);
    }
    int port() const { return m_port; }

private:
    // Serves only the first connection: one recv takes the frame, each reply follows 150 ms after
    // the previous step, and the connection stays open 200 ms more before it closes.
    void serve(const std::vector<QByteArray> &replies)
    {
        const int connection = ::accept(m_listener, nullptr, nullptr);
        if (connection < 0)
            return;
        char frame[64];
        ::recv(connection, frame, sizeof frame, 0);
        for (const QByteArray &reply : replies) {
            // The gap lets the client poll between replies, so each reply is read apart from the
            // next.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            ::send(connection, reply.constData(), static_cast<size_t>(reply.size()), MSG_NOSIGNAL);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ::close(connection);
    }

    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
};

TEST_F(GatewayClientTest, AcknowledgementPollingOverTheWire)
{
    struct Case
    {
        const char *name;
        std::vector<QByteArray> replies;
        QByteArray accepted;
        bool commandGood;
    };
    // The client keeps the first reply that is 6 bytes long or ends in AA. A good command then
    // needs AA at index 1 and 01 at index 3, which "01AA01AA" lacks.
    const Case cases[] = {
        {"short reply not ending in AA is skipped",
         {QByteArray::fromHex("01AA00"), QByteArray::fromHex("01AA01AA")},
         QByteArray::fromHex("01AA01AA"),
         false},
        {"good six-byte reply", {QByteArray::fromHex("01AAF80100AA")}, QByteArray::fromHex("01AAF80100AA"), true},
        {"byte 3 is 00", {QByteArray::fromHex("01AAF80000AA")}, QByteArray::fromHex("01AAF80000AA"), false},
    };
    for (const Case &c : cases) {
        ScriptedGateway gateway(c.replies);
        ASSERT_NE(gateway.port(), 0);
        auto client = makeClient(gateway.port());
        ASSERT_TRUE(client->ConnectCommand()) << c.name;
        // The power-on packet is sent by hand so that reply() can be compared with what polling
        // accepted.
        client->packetBuffer() = QByteArray::fromHex("01F800FF00AA");
        EXPECT_TRUE(client->SendPacket(6, 6, 20)) << c.name;
        EXPECT_EQ(client->reply().toHex(), c.accepted.toHex()) << c.name;
    }
    // The same replies again, through the full SendPowerOn, whose result follows the good-reply
    // rule.
    for (const Case &c : cases) {
        ScriptedGateway gateway(c.replies);
        auto client = makeClient(gateway.port());
        EXPECT_EQ(client->SendPowerOn(), c.commandGood) << c.name;
    }
}

// A gateway that reads frames on one connection after another and answers each with what the
// script gives for the frame's place on its connection (0 for the first).
class LaggingGateway final
{
public:
    using Script = std::function<QByteArray(int frameOnConnection)>;

    // Uses the same bind scheme as ScriptedGateway, with a backlog of 4.
    explicit LaggingGateway(Script script)
        : m_script(std::move(script))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), size) == 0 && ::listen(m_listener, 4) == 0
            && ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &size) == 0)
            m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    // readable sees m_stop within 100 ms, which ends serve before join.
    ~LaggingGateway()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
    }
    int port() const { return m_port; }
    int connections() const { return m_connections; }

private:
    // Waits up to 100 ms for the socket to be readable; false once the gateway is being destroyed.
    bool readable(int socket) const
    {
        pollfd entry{socket, POLLIN, 0};
        while (!m_stop) {
            if (::poll(&entry, 1, 100) > 0)
                return true;
        }
        return false;
    }

    // Handles one connection at a time and answers it until it closes or the gateway stops;
    // m_connections counts how many connections the client opened.
    void serve()
    {
        while (readable(m_listener)) {
            const int connection = ::accept(m_listener, nullptr, nullptr);
            ++m_connections;
            answer(connection);
            ::close(connection);
        }
    }

    void answer(int connection)
    {
        QByteArray pending;
        int frames = 0;
        char buffer[4096];
        while (readable(connection)) {
            const ssize_t received = ::recv(connection, buffer, sizeof buffer, 0);
            if (received <= 0)
                return;
            pending.append(buffer, received);
            // 32 bytes are needed to read the 4-byte length at offset 28. A whole frame is 34
            // bytes plus that length, for example 40 for the 6-byte power-on packet.
            while (pending.size() >= 32) {
                const qsizetype length = 34 + qFromLittleEndian<quint32>(pending.constData() + 28);
                if (pending.size() < length)
                    break;
                pending.remove(0, length);
                // The script gets the frame's place on this connection, and an empty reply sends
                // nothing.
                const QByteArray reply = m_script(frames++);
                ::send(connection, reply.constData(), static_cast<size_t>(reply.size()), MSG_NOSIGNAL);
            }
        }
    }

    Script m_script;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
};

TEST_F(GatewayClientTest, AnAcknowledgementIsNeverTakenForTheNextFramesOwn)
{
    const QByteArray ack = QByteArray::fromHex("01AAF80100AA");
    struct Case
    {
        const char *name;
        LaggingGateway::Script script;
        bool firstAcknowledged;
        int connections;
        const char *message;
    };
    const Case cases[] = {
        // The first frame's answer comes when the second frame arrives: after the first frame's polls
        // the connection is replaced, so the answer never reaches the second frame.
        {"one frame late", [&](int frame) { return frame == 0 ? QByteArray() : ack; }, false, 2, nullptr},
        // The first frame is answered twice: the spare answer is dropped before the second frame.
        {"answered twice", [&](int frame) { return frame == 0 ? ack + ack : QByteArray(); }, true, 1,
         "丢弃连接上的多余数据:6字节"},
    };
    // Short polls: each unanswered frame costs 40 of them.
    settings.sendWaitMs = 10;
    for (const Case &c : cases) {
        messages.clear();
        LaggingGateway gateway(c.script);
        ASSERT_NE(gateway.port(), 0);
        auto client = makeClient(gateway.port());
        client->setReceiveWaitMs(10);
        EXPECT_EQ(client->SendPowerOn(), c.firstAcknowledged) << c.name;
        EXPECT_FALSE(client->SendPowerOn()) << c.name << ": the second frame was never answered";
        // One frame late: frame 0 goes unanswered on each of two connections, so both sends fail.
        // Answered twice: the first send succeeds, the spare 6 bytes are dropped with a message,
        // and frame 1 on the same connection goes unanswered.
        EXPECT_EQ(gateway.connections(), c.connections) << c.name;
        if (c.message) {
            EXPECT_TRUE(messages.contains(QString::fromUtf8(c.message))) << c.name << qPrintable(messages.join(u'|'));
        }
    }
}

TEST(OnlineNumbersTest, NumbersEndAtZeroAndNeverPassTheBuffer)
{
    const QByteArray numbers =
        QByteArray("BX-GP000001") + QByteArray("1380") + QByteArray(7, '\0') + QByteArray("\0XXXXXXXXXX", 11);
    const QStringList expected = {QStringLiteral("BX-GP000001"), QStringLiteral("1380"), QString()};
    // Numbers sit in 11-byte slots, and each ends at its first zero byte, so the third slot gives
    // an empty text. A count of 200 is held to the 3 slots the 33 bytes contain.
    EXPECT_EQ(TGatewayClient::OnlineNumbers(numbers, 3), expected);
    EXPECT_EQ(TGatewayClient::OnlineNumbers(numbers, 200), expected);
    // 15 bytes hold only one whole slot, so a count of 2 still yields one number.
    EXPECT_EQ(TGatewayClient::OnlineNumbers(numbers.left(15), 2), QStringList{QStringLiteral("BX-GP000001")});
}

} // namespace
