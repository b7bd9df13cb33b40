/*
 * Tests the gateway simulator's parts one at a time and then together. FrameDecoder turns a byte
 * stream into frames, and GatewayReplies builds reply byte layouts. VirtualDisplay applies command
 * and program packets to a state that is read back through toJson, and SimulatorOptions parses the
 * command line. Frames are built with GatewayFrame::encode, and packets with CommandPackets,
 * ProgramPacket and TimeAreaFont. The one networked test starts a GatewaySimulator on a random
 * port and talks to it over a loopback QTcpSocket, pumping the event loop while it waits.
 */
#include "DemoFleet.h"
#include "FrameDecoder.h"
#include "GatewayReplies.h"
#include "GatewaySimulator.h"
#include "SimulatorOptions.h"
#include "VirtualDisplay.h"

#include "SampleProgram.h"

#include "transmission/protocol/CommandPackets.h"
#include "transmission/protocol/GatewayFrame.h"
#include "transmission/protocol/ProgramPacket.h"
#include "transmission/protocol/TimeAreaFont.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One complete frame for display "BX-GP000001" carrying a power-on packet; only the transaction
// number varies between calls.
QByteArray powerOnFrame(quint16 transaction)
{
    return GatewayFrame::encode("BX-GP000001", transaction, CommandPackets::powerOn());
}

TEST(FrameDecoderTest, FramesSplitJoinedAndSurroundedByNoise)
{
    FrameDecoder decoder;
    const QByteArray stream = QByteArray("noise") + powerOnFrame(1) + powerOnFrame(2) + QByteArray("\xEC\xED", 2);
    // Feeding 7-byte slices cuts frames at arbitrary points, so the decoder must join pieces
    // across feed calls.
    for (int i = 0; i < stream.size(); i += 7)
        decoder.feed(stream.mid(i, 7));
    std::vector<quint16> transactions;
    while (std::optional<ReceivedFrame> frame = decoder.next()) {
        EXPECT_TRUE(frame->checksumGood);
        EXPECT_EQ(frame->number, QByteArray("BX-GP000001"));
        EXPECT_EQ(frame->packet, CommandPackets::powerOn());
        transactions.push_back(frame->transaction);
    }
    EXPECT_EQ(transactions, (std::vector<quint16>{1, 2}));
    // Only the five bytes of "noise" count as skipped. The two trailing bytes are held back, which
    // hasPartialFrame reports, rather than being counted as skipped.
    EXPECT_EQ(decoder.skipped(), 5);
    EXPECT_TRUE(decoder.hasPartialFrame());
}

TEST(FrameDecoderTest, BadCheckSumAndImpossibleLength)
{
    QByteArray corrupted = powerOnFrame(3);
    corrupted[35] = '\x00'; // FF of the power-on packet
    QByteArray oversized = powerOnFrame(4);
    oversized[28] = '\xFF';
    oversized[29] = '\xFF';

    FrameDecoder decoder;
    // A frame with a bad checksum is still returned, with checksumGood false. The frame with the
    // impossible length yields no frame at all, and decoding resumes at transaction 5.
    decoder.feed(corrupted + oversized + powerOnFrame(5));
    const std::optional<ReceivedFrame> first = decoder.next();
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(first->checksumGood);
    const std::optional<ReceivedFrame> second = decoder.next();
    ASSERT_TRUE(second.has_value());
    EXPECT_TRUE(second->checksumGood);
    EXPECT_EQ(second->transaction, 5);
    EXPECT_FALSE(decoder.next().has_value());
}

TEST(GatewayRepliesTest, Layouts)
{
    // The two acknowledgements differ in one byte only, set by the boolean.
    EXPECT_EQ(GatewayReplies::acknowledgement(0xF8, true).toHex(), QByteArray("01aaf80100aa"));
    EXPECT_EQ(GatewayReplies::acknowledgement(0xF8, false).toHex(), QByteArray("01aaf80000aa"));

    const QByteArray online = GatewayReplies::online({QStringLiteral("BX-GP000001"), QStringLiteral("1380")});
    // Each online number fills an 11-byte zero-padded slot after a 10-byte head, with 2 more bytes
    // at the end. Two numbers give 10 + 2*11 + 2 = 34 bytes, and the second slot starts at 10 + 11
    // = 21.
    ASSERT_EQ(online.size(), 10 + 22 + 2);
    EXPECT_EQ(static_cast<unsigned char>(online.at(9)), 2);
    EXPECT_EQ(online.mid(21, 11), QByteArray("1380") + QByteArray(7, '\0'));

    QStringList many;
    for (int i = 0; i < 300; ++i)
        many.append(QString::number(i));
    // A count above 255 is capped at 255, since the count is a single byte at index 9.
    EXPECT_EQ(static_cast<unsigned char>(GatewayReplies::online(many).at(9)), 255);

    const QByteArray received = GatewayReplies::received({7, 0x1234}, 2);
    // From byte 9 on: the 2 as four little-endian bytes, then 7 and 0x1234 as two little-endian
    // bytes each (0x1234 becomes 34 12).
    EXPECT_EQ(received.mid(9).toHex(),
              QByteArray("02000000"
                         "0700"
                         "3412"
                         "00aa"));
}

class VirtualDisplayProgramTest : public ::testing::Test
{
protected:
    // Builds a program packet from SampleProgram parameters with a fixed sending moment. The pixel
    // data is 4480 bytes of 0xFF with byte 1 changed.
    QByteArray programPacket(const QDateTime &sentAt = QDateTime(QDate(2024, 3, 2), QTime(9, 0)))
    {
        QByteArray data(4480, '\xff');
        data[1] = '\x7f';
        return ProgramPacket::build(SampleProgram::parameters(data), QByteArray::fromHex("0005"), sentAt);
    }

    // gtest makes a new fixture for each test, so each test starts with a freshly constructed
    // display.
    VirtualDisplay display{QStringLiteral("BX-GP000001")};
};

TEST_F(VirtualDisplayProgramTest, ProgramBecomesThePage)
{
    ASSERT_TRUE(display.apply(programPacket()));
    ASSERT_FALSE(display.page().isNull());
    EXPECT_EQ(display.page().pixel(0, 0), qRgb(255, 0, 0));
    const QJsonObject state = display.toJson();
    EXPECT_EQ(state.value(QStringLiteral("currentProgram")).toInt(), 4);
    EXPECT_EQ(state.value(QStringLiteral("playList")).toArray(), (QJsonArray{0, 5}));
    const QJsonObject program =
        state.value(QStringLiteral("programs")).toObject().value(QStringLiteral("4")).toObject();
    EXPECT_EQ(program.value(QStringLiteral("endDate")).toString(), QStringLiteral("2024-12-31"));
    EXPECT_EQ(program.value(QStringLiteral("startTime")).toString(), QStringLiteral("08:00:00"));
}

TEST_F(VirtualDisplayProgramTest, ClockStripFieldsAreReadInTheirOrder)
{
    // Every field of the moment differs from the others, so fields read out of order show.
    ASSERT_TRUE(display.apply(programPacket(QDateTime(QDate(2026, 11, 28), QTime(13, 47, 59)))));
    const QJsonObject program =
        display.toJson().value(QStringLiteral("programs")).toObject().value(QStringLiteral("4")).toObject();
    const QJsonObject clock = program.value(QStringLiteral("clockStrip")).toObject();
    // The middle 6 is the day of the week: 28 November 2026 is a Saturday, 6 in Qt's Monday=1
    // numbering. startDate does not follow the sending moment.
    EXPECT_EQ(clock.value(QStringLiteral("sentAt")).toString(), QStringLiteral("2026-11-28 6 13:47:59"));
    EXPECT_EQ(program.value(QStringLiteral("startDate")).toString(), QStringLiteral("2024-03-05"));
}

TEST_F(VirtualDisplayProgramTest, DamagedProgramsAreRefused)
{
    const QByteArray good = programPacket();
    struct Case
    {
        const char *name;
        QByteArray packet;
    };
    // Each damaged packet is a copy of the good one with one change: the byte two before the end
    // incremented, byte 5 incremented, or one page-list byte set to 0x7f.
    QByteArray wrongSum = good;
    wrongSum[good.size() - 2] = static_cast<char>(wrongSum.at(good.size() - 2) + 1);
    QByteArray wrongLength = good;
    wrongLength[5] = static_cast<char>(wrongLength.at(5) + 1);
    QByteArray hugeArea = good;
    hugeArea[59 + 2 + 5] = '\x7f'; // page width field of the page list
    const Case cases[] = {
        {"cut short", good.left(good.size() - 100)},
        {"cut in the head", good.left(12) + QByteArray(1, '\xAA')},
        {"wrong sum", wrongSum},
        {"wrong length", wrongLength},
        {"huge page area", hugeArea},
    };
    // A new display per case shows that a refused packet leaves page() null, rather than the check
    // passing on a display left over from another case.
    for (const Case &c : cases) {
        VirtualDisplay fresh(QStringLiteral("X"));
        EXPECT_FALSE(fresh.apply(c.packet)) << c.name;
        EXPECT_TRUE(fresh.page().isNull()) << c.name;
    }
}

TEST(VirtualDisplayTest, CommandsChangeTheState)
{
    VirtualDisplay display(QStringLiteral("N1"));
    ASSERT_TRUE(display.apply(CommandPackets::powerOff()));
    ASSERT_TRUE(display.apply(CommandPackets::brightness(0, 9)));
    ASSERT_TRUE(display.apply(CommandPackets::timeSync(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)))));
    ASSERT_TRUE(display.apply(CommandPackets::schedule({{QTime(7, 0), QTime(9, 30)}, {QTime(16, 30), QTime(19, 0)}})));
    ASSERT_TRUE(display.apply(TimeAreaFont::packet()));
    // These two short packets are refused with false. The state checked below comes from the five
    // accepted packets.
    EXPECT_FALSE(display.apply(QByteArray::fromHex("01F9AA")));
    EXPECT_FALSE(display.apply(QByteArray::fromHex("01F800")));
    const QJsonObject state = display.toJson();
    EXPECT_EQ(state.value(QStringLiteral("power")).toString(), QStringLiteral("off"));
    EXPECT_EQ(state.value(QStringLiteral("brightness")).toInt(), 9);
    EXPECT_EQ(state.value(QStringLiteral("clock")).toString(), QStringLiteral("2024-03-05 14:07:09"));
    // 5 March 2024 is a Tuesday, 2 in Qt's Monday=1 numbering.
    EXPECT_EQ(state.value(QStringLiteral("weekDay")).toInt(), 2);
    EXPECT_EQ(state.value(QStringLiteral("schedule")).toArray(),
              (QJsonArray{QStringLiteral("07:00-09:30"), QStringLiteral("16:30-19:00")}));
    EXPECT_EQ(state.value(QStringLiteral("lastCommand")).toInt(), 252);
}

// Sends one frame to a running simulator and waits for its reply, letting the simulator run meanwhile.
QByteArray replyTo(QTcpSocket &socket, const QByteArray &frame)
{
    socket.write(frame);
    const QDeadlineTimer deadline(5000);
    // Six bytes is the length of an acknowledgement such as 01aaf80100aa. processEvents lets the
    // simulator, which lives in this same thread, read the frame and answer. On timeout, whatever
    // has arrived, possibly nothing, is returned.
    while (socket.bytesAvailable() < 6 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        socket.waitForReadyRead(10);
    }
    return socket.readAll();
}

// A simulator listening on three loopback ports from a random base: tests running at the same time
// may take a port that was free a moment ago, so a few bases are tried.
std::unique_ptr<GatewaySimulator> startedSimulator(SimulatorOptions &options, QString &error)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        // bounded(20000, 60000) picks a base from 20000 to 59999. After 20 failed starts, nullptr
        // is returned and error holds the message from the last attempt.
        options.port = QRandomGenerator::global()->bounded(20000, 60000);
        auto simulator = std::make_unique<GatewaySimulator>(options);
        if (simulator->start(error))
            return simulator;
    }
    return nullptr;
}

TEST(GatewaySimulatorTest, APacketTheDisplayCannotDecodeIsRefused)
{
    SimulatorOptions options;
    QString error;
    const std::unique_ptr<GatewaySimulator> simulator = startedSimulator(options, error);
    ASSERT_TRUE(simulator) << qPrintable(error);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(options.port));
    ASSERT_TRUE(socket.waitForConnected(5000));

    QByteArray stretched = CommandPackets::powerOn();
    stretched.insert(stretched.size() - 1, '\0'); // one byte too many, still ending in AA
    // The stretched packet gets the same bytes as acknowledgement(0xF8, false) above. The next
    // well-formed frame on the same connection still gets the positive reply, so a refusal does
    // not end the connection.
    EXPECT_EQ(replyTo(socket, GatewayFrame::encode("BX-GP000001", 7, stretched)).toHex(), QByteArray("01aaf80000aa"));
    EXPECT_EQ(replyTo(socket, powerOnFrame(8)).toHex(), QByteArray("01aaf80100aa"));
}

TEST(SimulatorOptionsTest, Parsing)
{
    struct Case
    {
        QStringList arguments;
        bool ok;
        SimulatorOptions::Fault fault;
        int port;
        int slowAckMs;
    };
    using Fault = SimulatorOptions::Fault;
    // Without arguments the port is 15065 and no fault is set. For the rows that fail, only a
    // non-empty error is checked; their fault and port values are not compared. 65534 is refused
    // even though it is a valid TCP port, and --bind with a host name is refused.
    const Case cases[] = {
        {{}, true, Fault::None, 15065, 0},
        {{QStringLiteral("--port"), QStringLiteral("20000"), QStringLiteral("--fault"), QStringLiteral("silent")},
         true,
         Fault::Silent,
         20000,
         0},
        {{QStringLiteral("--fault"), QStringLiteral("slow-ack:250")}, true, Fault::SlowAck, 15065, 250},
        {{QStringLiteral("--fault"), QStringLiteral("slow-ack:x")}, false, Fault::SlowAck, 15065, 0},
        {{QStringLiteral("--fault"), QStringLiteral("melt")}, false, Fault::None, 15065, 0},
        {{QStringLiteral("--port"), QStringLiteral("65534")}, false, Fault::None, 65534, 0},
        {{QStringLiteral("--bind"), QStringLiteral("gateway.local")}, false, Fault::None, 15065, 0},
    };
    for (const Case &c : cases) {
        SimulatorOptions options;
        QString error;
        EXPECT_EQ(options.parse(QStringList{QStringLiteral("marqueelink-gateway")} + c.arguments, error), c.ok)
            << qPrintable(c.arguments.join(u' '));
        if (c.ok) {
            EXPECT_EQ(options.fault, c.fault) << qPrintable(c.arguments.join(u' '));
            EXPECT_EQ(options.port, c.port);
            EXPECT_EQ(options.slowAckMs, c.slowAckMs);
        } else {
            EXPECT_FALSE(error.isEmpty());
        }
    }
    SimulatorOptions options;
    QString error;
    // Empty entries in the comma list are dropped, so "A,B,,C" gives three numbers.
    ASSERT_TRUE(options.parse({QStringLiteral("g"), QStringLiteral("--online"), QStringLiteral("A,B,,C")}, error));
    EXPECT_EQ(options.online, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
}

TEST(SimulatorOptionsTest, HelpListsEveryFaultMode)
{
    const QString help = SimulatorOptions::helpText();
    const char *const modes[] = {"refuse",         "silent",      "close-mid-frame",   "bad-ack",
                                 "garbage-online", "full-online", "oversized-results", "partial-results",
                                 "slow-ack:MS"};
    for (const char *mode : modes) {
        EXPECT_TRUE(help.contains(QString::fromLatin1(mode))) << mode;
        SimulatorOptions options;
        QString error;
        // The MS placeholder shown in the help is replaced by 10, so "slow-ack:MS" is parsed as
        // "slow-ack:10".
        const QString given = QString::fromLatin1(mode).replace(QStringLiteral("MS"), QStringLiteral("10"));
        EXPECT_TRUE(options.parse({QStringLiteral("g"), QStringLiteral("--fault"), given}, error)) << mode;
    }
}

TEST(SimulatorOptionsTest, DemoAddsTheDemoDisplaysToTheOnesNamed)
{
    struct Case
    {
        QStringList arguments;
        QStringList online;
    };
    const QStringList demo = DemoFleet::onlineNumbers();
    // --demo appends the demo numbers after any named with --online, and no arguments leave the
    // list empty.
    const Case cases[] = {
        {{"--demo"}, demo},
        {{"--online", "A", "--demo"}, QStringList{"A"} + demo},
        {{}, {}},
    };
    for (const Case &c : cases) {
        SimulatorOptions options;
        QString error;
        ASSERT_TRUE(options.parse(QStringList{"g"} + c.arguments, error)) << error.toStdString();
        EXPECT_EQ(options.online, c.online) << c.arguments.join(' ').toStdString();
    }
    EXPECT_EQ(demo.size(), 3);
}

} // namespace
