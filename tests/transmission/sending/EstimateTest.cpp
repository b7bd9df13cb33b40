/*
 * Checks SendEstimate's figures and wording. It then compares the figures a producer puts in its
 * confirmation with what a gateway simulator logs, and with conflicts against waiting task rows.
 * The pure tests call SendEstimate::of and its text helpers on hand-built frames. The simulator
 * fixture starts a GatewaySimulatorProcess that logs each received frame as a JSON line, runs a
 * ProducerHarness against its port, waits until every task row is submitted, then counts the new
 * log lines. ConflictTest runs the harness against a closed port, seeds TabTasklist with a waiting
 * row, answers the confirmation as scripted and reads back the conflict lines and the table's
 * rows.
 */
#include "GatewaySimulatorProcess.h"
#include "ProducerHarness.h"
#include "QtPrinters.h"
#include "ScriptedDialogService.h"

#include "data/Parameters.h"
#include "data/SqlStatement.h"
#include "transmission/sending/SendEstimate.h"
#include "transmission/sending/SendFrames.h"
#include "transmission/tasks/TaskCommand.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Pacing is {SendWaitMS, ThreadSendCount} and each Frame is {display id, bytes, whether page data
// follows}, as the case comments and figures show. Traced from the cases, a frame costs 50 ms per
// full 1024-byte piece (at least one), 100 ms more for page data, then SendWaitMS: 4599 bytes has
// 4 full pieces, so 200 + 100 + 1000 = 1300. A display's queue is id / ThreadSendCount modulo 200.
// Each queue adds up its frames, and the estimate is the longest queue.
TEST(SendEstimate, FramesOfOneQueueAddUpAndQueuesRunInParallel)
{
    using Frame = SendEstimate::Frame;
    struct Case
    {
        const char *name;
        std::vector<Frame> frames;
        SendEstimate::Pacing pacing;
        int frameCount;
        qint64 bytes;
        int queues;
        qint64 milliseconds;
    };
    // 1000 ms of SendWaitMS and 20 display ids per queue.
    const SendEstimate::Pacing defaults{1000, 20};
    // Displays 5 and 19 fall in ids 0..19 and share queue 0, which takes 2 × 1050 = 2100 ms while
    // display 20's queue takes 1050, so the estimate is 2100. With 10 ids per queue all three are
    // apart and 1050 remains. Display 4000 / 20 = 200 wraps to queue 0 beside display 0. The last
    // case sums 200 + 100 for the program frame and 50 for the small frame on one queue: 350.
    const Case cases[] = {
        {"nothing to send", {}, defaults, 0, 0, 0, 0},
        // One piece and its pause, then one SendWaitMS before the acknowledgement is read.
        {"power-on frame", {{5, 40, false}}, defaults, 1, 40, 1, 1050},
        // Four full pieces with their pauses, the remainder without; the page data's settle pause.
        {"program frame", {{5, 4599, true}}, defaults, 1, 4599, 1, 1300},
        {"frame of exactly two pieces", {{5, 2048, false}}, defaults, 1, 2048, 1, 1100},
        {"frame one byte over a piece", {{5, 1025, false}}, defaults, 1, 1025, 1, 1050},
        {"displays 5 and 19 share a queue, 20 has its own",
         {{5, 40, false}, {19, 40, false}, {20, 40, false}},
         defaults,
         3,
         120,
         2,
         2100},
        {"smaller id ranges give more queues",
         {{5, 40, false}, {19, 40, false}, {20, 40, false}},
         {1000, 10},
         3,
         120,
         3,
         1050},
        {"ThreadSendCount 0 gives each display its queue", {{5, 40, false}, {6, 40, false}}, {1000, 0}, 2, 80, 2, 1050},
        {"ranges wrap around the 200 queues", {{0, 40, false}, {4000, 40, false}}, defaults, 2, 80, 1, 2100},
        {"without SendWaitMS only the piece pauses remain",
         {{5, 4599, true}, {6, 40, false}},
         {0, 20},
         2,
         4639,
         1,
         350},
    };
    for (const Case &c : cases) {
        const SendEstimate::Figures figures = SendEstimate::of(c.frames, c.pacing);
        EXPECT_EQ(figures.frames, c.frameCount) << c.name;
        EXPECT_EQ(figures.bytes, c.bytes) << c.name;
        EXPECT_EQ(figures.queues, c.queues) << c.name;
        EXPECT_EQ(figures.milliseconds, c.milliseconds) << c.name;
    }
}

TEST(SendEstimate, ShowsTheFiguresWithTheTimeRounded)
{
    // Below 59950 ms the time shows tenths of a second rounded half up (49 gives 0.0, 50 gives
    // 0.1). 59950 rounds to 60.0 s, so it switches to minutes with two-digit seconds. 125400 ms is
    // 125 s, shown as 2 minutes 05. Minutes are not capped, so an hour shows as 60 minutes.
    const std::pair<qint64, const char *> durations[] = {
        {0, "0.0秒"},      {49, "0.0秒"},      {50, "0.1秒"},       {2100, "2.1秒"},
        {59949, "59.9秒"}, {59950, "1分00秒"}, {125400, "2分05秒"}, {3600000, "60分00秒"},
    };
    for (const auto &[milliseconds, text] : durations)
        EXPECT_EQ(SendEstimate::duration(milliseconds), QString::fromUtf8(text)) << milliseconds;
    // The braces fill frames, bytes, queues and milliseconds in that order. text puts them in one
    // sentence, with the time formatted as duration() does.
    EXPECT_EQ(SendEstimate::text({3, 13799, 2, 125400}),
              QStringLiteral("共3帧，13799字节，2个队列并行，预计2分05秒送达"));
}

TEST(SendFrames, APageIsPackedToItsFullSize)
{
    // 160 / 8 * 2 * 112 = 4480 bytes: pageData must always come back exactly this long.
    EXPECT_EQ(SendFrames::pageData().size(), 160 / 8 * 2 * 112);
}

// The estimate of every command and of "发送节目" against what the simulator received once the
// send threads delivered it: displays 5 and 19 share queue 0, display 20 is queue 1.
class EstimateAgainstSimulatorTest : public ::testing::Test
{
protected:
    // Each display is stored in the database and also added to the fake tree, so all three are
    // targets. Program 1 is stored for display 5 and linked to display 20; program 2 belongs to
    // display 5 only.
    void SetUp() override
    {
        // A simulator that failed to start stops the test here, with its error output, before h is
        // created; TearDown's null check covers that.
        ASSERT_TRUE(gateway.started()) << gateway.errorOutput().toStdString();
        h = std::make_unique<ProducerHarness>(gateway.port());
        for (int id : {5, 19, 20}) {
            h->addDisplay(id, QStringLiteral("屏%1").arg(id), QStringLiteral("BX-GP0000%1").arg(id));
            h->tree.add(id, QStringLiteral("屏%1").arg(id), QStringLiteral("BX-GP0000%1").arg(id));
        }
        // Display 5 plays two programs, display 20 one, display 19 none.
        h->addProgram(1, 1, 1, QStringLiteral("早间"), 5);
        h->link(1, 20);
        h->addProgram(2, 2, 2, QStringLiteral("晚间"), 5);
        for (int programId : {1, 2})
            h->keepPageImageOnlyInDatabase(programId);
    }
    void TearDown() override
    {
        // Stops the pool's send threads before the harness and its database are destroyed.
        if (h)
            h->pool.TerminateAll();
    }

    // Frame count and byte total read back from the simulator's log.
    struct Received
    {
        int frames = 0;
        qint64 bytes = 0;
    };

    // The frames logged since the last call, each 34 bytes of header and check sum around its packet.
    Received receivedSinceLastCall()
    {
        QFile file(logFile);
        Received received;
        // A log that cannot be opened counts as nothing received and leaves the read position
        // where it was.
        if (!file.open(QIODevice::ReadOnly))
            return received;
        const QList<QByteArray> lines = file.readAll().split('\n');
        // Resumes at the element reached by the previous call, so earlier cases' frames are not
        // counted again.
        for (qsizetype i = m_linesRead; i < lines.size(); ++i) {
            if (lines[i].isEmpty())
                continue;
            ++received.frames;
            // length gives the packet size; adding 34 makes it comparable with the estimate's byte
            // count.
            received.bytes += QJsonDocument::fromJson(lines[i]).object().value(QStringLiteral("length")).toInt() + 34;
        }
        // Points at the split's last element, which is empty when the file ends with a newline, so
        // the next call starts with the first line written after this read.
        m_linesRead = lines.size() - 1;
        return received;
    }

    bool allSubmitted() const
    {
        // True once no row of TabTasklist is in any state other than 已提交; the test polls this to
        // know the queues have delivered everything.
        return h->scalar(QStringLiteral("SELECT COUNT(*) FROM TabTasklist WHERE SubmitState<>?"),
                         {QStringLiteral("已提交")})
            == 0;
    }

    // Declaration order matters: logFile is built from folder, and gateway is started with
    // logFile, so these three members must stay in this order.
    QTemporaryDir folder;
    QString logFile = folder.filePath(QStringLiteral("frames.log"));
    GatewaySimulatorProcess gateway{{QStringLiteral("--log"), logFile}};
    std::unique_ptr<ProducerHarness> h;

private:
    // Index into the log's split lines where the next receivedSinceLastCall begins.
    qsizetype m_linesRead = 0;
};

// For every displayed command, for 发送节目 and for 发送该节目, the estimate's frames and bytes must equal
// what the simulator logged for that run. Displays 5 and 19 share queue 0 and display 20 has queue
// 1, so every case expects two queues.
TEST_F(EstimateAgainstSimulatorTest, FramesAndBytesAreThoseTheSimulatorReceives)
{
    struct Case
    {
        QString name;
        std::function<void()> produce;
        int queues;
    };
    std::vector<Case> cases;
    for (const TaskCommand &command : TaskCommand::selectedDisplayCommands())
        cases.push_back({command.caption, [this, &command] { h->producer.produceCommand(command); }, 2});
    cases.push_back({QStringLiteral("发送节目"), [this] { h->producer.sendPrograms(); }, 2});
    cases.push_back({QStringLiteral("发送该节目"),
                     [this] {
                         // With 19 unchecked, display 1's program goes to displays 5 and 20, still
                         // one per queue, so two queues remain.
                         h->tree.node(19).checked = false;
                         h->producer.sendProgramToCheckedDisplays(1, QStringLiteral("早间"));
                     },
                     2});
    for (const Case &c : cases) {
        // Every case starts from an empty task table with every program pending again, so the new
        // log lines belong to this case alone.
        SqlStatement::execute(h->db(), QStringLiteral("DELETE FROM TabTasklist"));
        SqlStatement::execute(h->db(), QStringLiteral("UPDATE Tab_ProgramAttach SET PA_SubmitState=?"),
                              {QStringLiteral("未提交")});
        c.produce();
        // The harness answers Go and records the confirmation; its estimate is what gets compared.
        ASSERT_FALSE(h->confirmations.empty());
        const SendEstimate::Figures estimate = h->confirmations.back().estimate;
        // Waits for the send threads to submit every row; on timeout the message carries the
        // harness log.
        ASSERT_TRUE(SendingFixture::waitUntil([this] { return allSubmitted(); }))
            << qPrintable(c.name) << qPrintable(h->log.lines().join("\n"));
        // The last frame is logged before its acknowledgement, and so before its row is saved.
        const Received received = receivedSinceLastCall();
        // A zero estimate would trivially match an empty log, so at least one frame is required.
        EXPECT_GT(estimate.frames, 0) << qPrintable(c.name);
        EXPECT_EQ(estimate.frames, received.frames) << qPrintable(c.name);
        EXPECT_EQ(estimate.bytes, received.bytes) << qPrintable(c.name);
        EXPECT_EQ(estimate.queues, c.queues) << qPrintable(c.name);
        // Rechecks display 19, which the 发送该节目 case unchecked, before the next case.
        for (int id : {5, 19, 20})
            h->tree.node(id).checked = true;
    }
}

// Only the confirmation is checked here; display 19 has no program and adds no frame.
TEST_F(EstimateAgainstSimulatorTest, AProgramFrameCarriesThePlayListAndAFullPage)
{
    h->producer.sendPrograms();
    ASSERT_EQ(h->confirmations.size(), 1U);
    // Two frames for display 5 (play list of two), one for display 20 (play list of one).
    EXPECT_EQ(h->confirmations.front().estimate.frames, 3);
    // Two frames of 4600 bytes for display 5 and one of 4599 for display 20; the 4599 matches the
    // program frame traced in the first test.
    EXPECT_EQ(h->confirmations.front().estimate.bytes, 2 * 4600 + 4599);
}

// A command contradicting a row still waiting for the same display names it in the confirmation;
// replacing deletes the waiting row, so that the display keeps only the new one.
class ConflictTest : public ::testing::Test, public ProducerHarness
{
protected:
    // A closed port means nothing is delivered, so only rows and confirmations matter. Display 8
    // is in the database but not in the tree, so it is no target unless a test adds it.
    ConflictTest()
        : ProducerHarness(closedPort())
    {
        addDisplay(7, QStringLiteral("屏7"), QStringLiteral("BX-GP000007"));
        addDisplay(8, QStringLiteral("屏8"), QStringLiteral("BX-GP000008"));
        tree.add(7, QStringLiteral("屏7"), QStringLiteral("BX-GP000007"));
    }
    // Terminates the send threads before the harness members they use are destroyed.
    ~ConflictTest() override { pool.TerminateAll(); }

    // Writes a row numbered 1 for the display, with PI_ID 3 for a program send and 0 otherwise,
    // the given caption, matter and submit state, and a fixed SendState.
    void waitingRow(int displayId, int code, const QString &caption, const QString &matter, const QString &state) const
    {
        SqlStatement::execute(
            db(),
            QStringLiteral("INSERT INTO TabTasklist (CMDID,DI_ID,PI_ID,PI_CMD,DI_GPRSNum,DI_Name,PI_Matter,"
                           "PI_CMDSTR,SubmitState,SendState) VALUES (1,?,?,?,?,?,?,?,?,?)"),
            {displayId, code == TaskCommand::Program ? 3 : 0, code, QStringLiteral("BX-GP00000%1").arg(displayId),
             QStringLiteral("屏%1").arg(displayId), matter, caption, state, QStringLiteral("未接收")});
    }

    // Rows as CMDID|DI_ID|PI_CMD|PI_CMDSTR, in insertion order.
    QStringList rows() const
    {
        return column(
            QStringLiteral("SELECT CMDID || '|' || DI_ID || '|' || PI_CMD || '|' || PI_CMDSTR FROM TabTasklist "
                           "ORDER BY rid"));
    }

    // Looks a command up by caption; an unknown caption throws, which fails the test instead of
    // producing some other command.
    static const TaskCommand &command(const QString &caption)
    {
        for (const TaskCommand &candidate : TaskCommand::selectedDisplayCommands())
            if (candidate.caption == caption)
                return candidate;
        throw std::invalid_argument("no such command");
    }
};

// Each case runs twice, answered Go and then Replace. Power on and off contradict each other, an
// equal command refuses the new row, and deleting programs conflicts with a pending program send.
// A submitted row, another display's row, or commands of different kinds name nothing, and both
// answers then leave the same rows.
TEST_F(ConflictTest, EachKindIsNamedAndReplacingLeavesOneRow)
{
    struct Case
    {
        const char *name;
        int waitingDisplay;
        int waitingCode;
        const char *waitingCaption;
        const char *waitingMatter;
        const char *waitingState;
        const char *newCaption;
        const char *conflict; // empty: none
        QStringList afterGo;
        QStringList afterReplace;
    };
    const Case cases[] = {
        {"power off while power on waits",
         7,
         248,
         "开电",
         "开电",
         "未提交",
         "关电",
         "屏7：「开电」尚未提交，与「关电」相反",
         {"1|7|248|开电", "5|7|248|关电"},
         {"5|7|248|关电"}},
        {"power on while power off waits",
         7,
         248,
         "关电",
         "关电",
         "未提交",
         "开电",
         "屏7：「关电」尚未提交，与「开电」相反",
         {"1|7|248|关电", "5|7|248|开电"},
         {"5|7|248|开电"}},
        // An equal row refuses the new one: going ahead keeps the old row, replacing puts the new.
        {"second schedule",
         7,
         247,
         "定时开关机",
         "定时开关机",
         "未提交",
         "定时开关机",
         "屏7：已有一条「定时开关机」尚未提交",
         {"1|7|247|定时开关机"},
         {"5|7|247|定时开关机"}},
        {"second brightness",
         7,
         242,
         "发送亮度调整",
         "发送亮度调整",
         "未提交",
         "发送亮度调整",
         "屏7：已有一条「发送亮度调整」尚未提交",
         {"1|7|242|发送亮度调整"},
         {"5|7|242|发送亮度调整"}},
        {"programs deleted while a program send waits",
         7,
         250,
         "发送节目",
         "早间",
         "未提交",
         "删除前30号节目",
         "屏7：节目「早间」尚未发送，将被删除",
         {"1|7|250|发送节目", "5|7|251|删除前30号节目"},
         {"5|7|251|删除前30号节目"}},
        {"the opposite power command was submitted already",
         7,
         248,
         "开电",
         "开电",
         "已提交",
         "关电",
         "",
         {"1|7|248|开电", "5|7|248|关电"},
         {"1|7|248|开电", "5|7|248|关电"}},
        {"the waiting row is another display's",
         8,
         248,
         "开电",
         "开电",
         "未提交",
         "关电",
         "",
         {"1|8|248|开电", "5|7|248|关电"},
         {"1|8|248|开电", "5|7|248|关电"}},
        {"schedule and brightness do not contradict",
         7,
         247,
         "定时开关机",
         "定时开关机",
         "未提交",
         "发送亮度调整",
         "",
         {"1|7|247|定时开关机", "5|7|242|发送亮度调整"},
         {"1|7|247|定时开关机", "5|7|242|发送亮度调整"}},
        {"time sync contradicts nothing",
         7,
         248,
         "开电",
         "开电",
         "未提交",
         "校时",
         "",
         {"1|7|248|开电", "5|7|243|校时"},
         {"1|7|248|开电", "5|7|243|校时"}},
    };
    for (const Case &c : cases) {
        for (const SendConfirmation::Answer answer :
             {SendConfirmation::Answer::Go, SendConfirmation::Answer::Replace}) {
            const bool replacing = answer == SendConfirmation::Answer::Replace;
            SqlStatement::execute(db(), QStringLiteral("DELETE FROM TabTasklist"));
            GetParamValue(db(), kMaxTransNo);
            // Creating the counter first and setting it to 4 numbers the new row 5, apart from the
            // waiting row's 1.
            SetParamValue(db(), kMaxTransNo, 4);
            waitingRow(c.waitingDisplay, c.waitingCode, QString::fromUtf8(c.waitingCaption),
                       QString::fromUtf8(c.waitingMatter), QString::fromUtf8(c.waitingState));
            // The reply the harness's confirmation callback returns for this run.
            confirmReply = answer;
            producer.produceCommand(command(QString::fromUtf8(c.newCaption)));
            const QStringList named = TaskConflicts::lines(confirmations.back().conflicts);
            // An empty conflict string means no conflict line is expected.
            EXPECT_EQ(named, *c.conflict ? QStringList{QString::fromUtf8(c.conflict)} : QStringList{})
                << c.name << (replacing ? " (replace)" : " (go)");
            EXPECT_EQ(rows(), replacing ? c.afterReplace : c.afterGo) << c.name << (replacing ? " (replace)" : " (go)");
        }
    }
}

// A Cancel still names the conflict, but it neither deletes the waiting row nor writes the new
// one.
TEST_F(ConflictTest, CancellingLeavesTheWaitingRow)
{
    waitingRow(7, 248, QStringLiteral("开电"), QStringLiteral("开电"), QStringLiteral("未提交"));
    // With confirmAnswer false the harness replies Cancel.
    confirmAnswer = false;
    producer.produceCommand(command(QStringLiteral("关电")));
    EXPECT_EQ(confirmations.back().conflicts.size(), 1U);
    EXPECT_EQ(rows(), QStringList{"1|7|248|开电"});
}

// An equal row keeps the new row out whatever its state: the confirmation names it with its state
// and leaves its frame out; re-arming sends the old row again under the new number.
TEST_F(ConflictTest, EqualRowsAreNamedAndLeftOutOrReArmed)
{
    // With display 8 in the tree, 7 and 8 are both targets. With the counter at 4, number 5 is
    // meant for display 7 and 6 for display 8.
    tree.add(8, QStringLiteral("屏8"), QStringLiteral("BX-GP000008"));
    struct Case
    {
        const char *name;
        const char *state;
        bool rearm;
        QStringList existing;
        int frames;
        int rearmFrames;
        QStringList rows; // CMDID|DI_ID|PI_CMD|PI_CMDSTR|SubmitState
        bool refusedSentence;
    };
    // Left out, number 5 stays unused and only display 8's row is new. Re-armed, display 7's old
    // row takes number 5 and returns to 未提交.
    const Case cases[] = {
        {"submitted, left as it is",
         "已提交",
         false,
         {"屏7：「定时开关机」已提交"},
         1,
         2,
         {"1|7|247|定时开关机|已提交", "6|8|247|定时开关机|未提交"},
         true},
        {"submitted, re-armed",
         "已提交",
         true,
         {"屏7：「定时开关机」已提交"},
         1,
         2,
         {"5|7|247|定时开关机|未提交", "6|8|247|定时开关机|未提交"},
         false},
        {"still waiting, left as it is",
         "未提交",
         false,
         {"屏7：「定时开关机」等待发送"},
         1,
         2,
         {"1|7|247|定时开关机|未提交", "6|8|247|定时开关机|未提交"},
         true},
    };
    const QString sentence = QStringLiteral(
        "「定时开关机」有1条未排队：屏7已有相同的任务。要再次发送，请在确认窗口选择重新发送，或先清空任务列表。");
    for (const Case &c : cases) {
        SqlStatement::execute(db(), QStringLiteral("DELETE FROM TabTasklist"));
        GetParamValue(db(), kMaxTransNo);
        SetParamValue(db(), kMaxTransNo, 4);
        waitingRow(7, 247, QStringLiteral("定时开关机"), QStringLiteral("定时开关机"), QString::fromUtf8(c.state));
        // A reply holding the Go answer and whether to re-arm the equal row.
        confirmReply = {SendConfirmation::Answer::Go, c.rearm};
        // The log accumulates over the cases, so the refusal sentence is counted as a difference.
        const int sentencesBefore = log.count(sentence);
        producer.produceCommand(command(QStringLiteral("定时开关机")));
        const SendConfirmation &asked = confirmations.back();
        EXPECT_EQ(asked.existingLines(), c.existing) << c.name;
        EXPECT_EQ(asked.estimate.frames, c.frames) << c.name;
        // The estimate covers display 8's frame only, and the re-arm estimate adds display 7's
        // equal frame. With equal frames the bytes scale with the count: one frame of b bytes
        // gives 2b.
        EXPECT_EQ(asked.rearmEstimate.bytes, asked.estimate.bytes / c.frames * c.rearmFrames) << c.name;
        EXPECT_EQ(asked.rearmEstimate.frames, c.rearmFrames) << c.name;
        // Display 8 has something to send either way, so no reason is given.
        EXPECT_TRUE(asked.nothingToSend(false).isEmpty()) << c.name;
        EXPECT_EQ(column(QStringLiteral(
                      "SELECT CMDID || '|' || DI_ID || '|' || PI_CMD || '|' || PI_CMDSTR || '|' || SubmitState "
                      "FROM TabTasklist ORDER BY rid")),
                  c.rows)
            << c.name;
        EXPECT_EQ(log.count(sentence) - sentencesBefore, c.refusedSentence ? 1 : 0) << c.name;
    }
}

// A confirmation with nothing to send says why; the reason for re-arming is asked separately.
TEST_F(ConflictTest, NothingToSendIsExplained)
{
    // The scripted dialogs answer the clear-first question that a non-empty task table raises
    // before programs are sent.
    ScriptedDialogService::Installed dialogs;
    // Program 3 is stored for display 7, so sending programs finds something pending unless a case
    // prevents it.
    addProgram(3, 1, 1, QStringLiteral("早间"), 7);
    // Every confirmation is cancelled, so no case leaves a pending row.
    confirmAnswer = false;
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        std::function<void()> produce;
        const char *without;
        bool somethingWhenReArmed;
    };
    const Case cases[] = {
        {"no display selected", [this] { tree.node(7).checked = false; },
         [this] { producer.produceCommand(command(QStringLiteral("校时"))); }, "没有要发送的内容：没有选中的显示屏",
         false},
        {"the only display has the same command submitted",
         [this] { waitingRow(7, 243, QStringLiteral("校时"), QStringLiteral("校时"), QStringLiteral("已提交")); },
         [this] { producer.produceCommand(command(QStringLiteral("校时"))); },
         "没有要发送的内容：所选显示屏均已有相同的任务", true},
        {"programs to an offline display", [this] { tree.node(7).online = false; }, [this] { producer.sendPrograms(); },
         "没有要发送的内容：所选显示屏均不在线", false},
        {"programs all submitted",
         [this] {
             SqlStatement::execute(db(), QStringLiteral("UPDATE Tab_ProgramAttach SET PA_SubmitState='已提交'"));
         },
         [this] { producer.sendPrograms(); }, "没有要发送的内容：所选在线显示屏的节目均已提交，没有待发送的节目",
         false},
        {"the program's row was submitted before its link was reset",
         [&] {
             waitingRow(7, 250, QStringLiteral("发送节目"), QStringLiteral("早间"), QStringLiteral("已提交"));
             dialogs->answerNext(DialogService::No); // the task list is not cleared first
         },
         [this] { producer.sendPrograms(); }, "没有要发送的内容：所选显示屏均已有相同的任务", true},
    };
    // Each case restores the table, the programs' pending state and display 7's check and online
    // flags, then arranges its own obstacle.
    for (const Case &c : cases) {
        SqlStatement::execute(db(), QStringLiteral("DELETE FROM TabTasklist"));
        SqlStatement::execute(db(), QStringLiteral("UPDATE Tab_ProgramAttach SET PA_SubmitState='未提交'"));
        tree.node(7).checked = true;
        tree.node(7).online = true;
        c.arrange();
        c.produce();
        const SendConfirmation &asked = confirmations.back();
        EXPECT_EQ(asked.estimate.frames, 0) << c.name;
        EXPECT_EQ(asked.nothingToSend(false), QString::fromUtf8(c.without)) << c.name;
        // Empty, meaning something to send, exactly when re-arming the equal row would send it.
        EXPECT_EQ(asked.nothingToSend(true).isEmpty(), c.somethingWhenReArmed) << c.name;
        // Cancelled, nothing new is pending.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TabTasklist WHERE SubmitState='未提交'")), 0) << c.name;
    }
}

} // namespace
