/*
 * Drives marqueelinkctl's send commands against a gateway simulator process that reports only
 * BX-GP000001 online and logs each frame it gets as "number:code". The fixture's SetUp points the
 * settings at the simulator and adds displays 甲 and 乙 in group 北区. Each test sends, then compares
 * the lines printed with the frames logged and with the tasks, results and sendlog listings. Dry
 * runs must print estimates without queueing; bad targets, a held send lock, a downed gateway and
 * a gateway that never accepts must each fail with status 1 and their own output.
 */
#include "CtlDatabase.h"

#include "GatewaySimulatorProcess.h"
#include "StalledListener.h"

#include "common/SendThreadLock.h"
#include "data/DatabaseTarget.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace {

// A database with two displays in group 北区 and a gateway simulator that reports only the first
// online; the settings file points at the simulator with short pauses.
class CtlSendTest : public CtlDatabase
{
protected:
    // Order matters: the base setup runs first, the simulator must be up before the settings name
    // its port, and the displays come last.
    void SetUp() override
    {
        CtlDatabase::SetUp();
        ASSERT_TRUE(gateway.started()) << gateway.errorOutput().toStdString();
        writeGatewaySettings(gateway.port());
        expectSuccess({"group", "add", "北区"});
        expectSuccess({"display", "add", "--name", "甲", "--number", "BX-GP000001", "--group", "北区"});
        expectSuccess({"display", "add", "--name", "乙", "--number", "BX-GP000002", "--group", "北区"});
    }

    // Frames the simulator wrote to its log so far, in arrival order.
    QStringList loggedFrames() const { return framesLogged(logFile); }

    // Declared before gateway: members are built in declaration order, and gateway's arguments
    // read logFile and stateDir.
    QString logFile = folder.filePath(QStringLiteral("frames.log"));
    QString stateDir = folder.filePath(QStringLiteral("gateway-state"));
    GatewaySimulatorProcess gateway{{QStringLiteral("--online"), QStringLiteral("BX-GP000001"), QStringLiteral("--log"),
                                     logFile, QStringLiteral("--state-dir"), stateDir}};
};

TEST_F(CtlSendTest, PowerOnTwoDisplaysIsAcknowledgedAndThenReceived)
{
    const CtlOutcome sent = ctl({"send", "poweron", "--display", "甲", "乙"});
    ASSERT_EQ(sent.status, 0) << sent.err.toStdString();
    // One line per display: state, name, number and command caption, in the order given.
    EXPECT_EQ(sent.out, QStringLiteral("已提交\t甲\tBX-GP000001\t开电\n已提交\t乙\tBX-GP000002\t开电\n"));
    // Code 248 is the same value the task rows hold in PI_CMD.
    EXPECT_EQ(loggedFrames(), (QStringList{"BX-GP000001:248", "BX-GP000002:248"}));

    QJsonArray tasks = listing({"tasks"});
    EXPECT_EQ(column(tasks, "SubmitState"), (QStringList{"已提交", "已提交"}));
    EXPECT_EQ(column(tasks, "PI_CMD"), (QStringList{"248", "248"}));

    // The results command reads the receive state back for the rows just submitted.
    tasks = listing({"results"});
    EXPECT_EQ(column(tasks, "SendState"), (QStringList{"已接收", "已接收"}));
    EXPECT_EQ(column(listing({"sendlog"}), "DI_Name"), (QStringList{"甲", "乙"}));

    expectSuccess({"tasks", "clear"});
    EXPECT_TRUE(listing({"tasks"}).isEmpty());
}

// The 320 by 224 picture is halved to the 160 by 112 page, so each quadrant becomes 80 by 56. Its
// centre is then at (40,28) for the top left and (120,84) for the bottom right.
TEST_F(CtlSendTest, AProgramMadeFromAPictureLightsTheDisplay)
{
    // Quadrants red, green, yellow and black, larger than the page: scaled down to it.
    QImage picture(320, 224, QImage::Format_RGB32);
    picture.fill(Qt::black);
    {
        QPainter painter(&picture);
        painter.fillRect(0, 0, 160, 112, Qt::red);
        painter.fillRect(160, 0, 160, 112, Qt::green);
        painter.fillRect(0, 112, 160, 112, Qt::yellow);
    }
    const QString picturePath = folder.filePath(QStringLiteral("morning.png"));
    ASSERT_TRUE(picture.save(picturePath));

    const CtlOutcome added = ctl({"program", "add", "--name", "早间节目", "--display", "甲", "--image", picturePath});
    ASSERT_EQ(added.status, 0) << added.err.toStdString();
    // The first program in a new database gets number 1.
    EXPECT_EQ(added.out, QStringLiteral("节目编号:1\n"));

    const CtlOutcome sent = ctl({"send", "programs", "--display", "甲"});
    ASSERT_EQ(sent.status, 0) << sent.err.toStdString();
    EXPECT_TRUE(sent.out.startsWith(QStringLiteral("已提交\t甲\tBX-GP000001\t"))) << sent.out.toStdString();
    const QStringList frames = loggedFrames();
    ASSERT_EQ(frames.size(), 1);
    EXPECT_TRUE(frames.front().startsWith(QStringLiteral("BX-GP000001:")));

    // The page the gateway's display decoded from the frame.
    const QImage lit(QDir(stateDir).filePath(QStringLiteral("BX-GP000001.png")));
    ASSERT_EQ(lit.size(), QSize(160, 112));
    const QList<std::pair<QPoint, QColor>> expected{
        {{40, 28}, Qt::red}, {{120, 28}, Qt::green}, {{40, 84}, Qt::yellow}, {{120, 84}, Qt::black}};
    for (const auto &[point, colour] : expected)
        EXPECT_EQ(lit.pixelColor(point), colour) << point.x() << "," << point.y();

    QJsonArray tasks = listing({"tasks"});
    EXPECT_EQ(column(tasks, "SubmitState"), QStringList{"已提交"});
    EXPECT_EQ(column(tasks, "PI_Matter"), QStringList{"早间节目"});
    tasks = listing({"results"});
    EXPECT_EQ(column(tasks, "SendState"), QStringList{"已接收"});
    EXPECT_EQ(column(listing({"sendlog"}), "PI_Matter"), QStringList{"早间节目"});
}

TEST_F(CtlSendTest, ADryRunPrintsTheEstimateAndQueuesNothing)
{
    QImage picture(160, 112, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString picturePath = folder.filePath(QStringLiteral("red.png"));
    ASSERT_TRUE(picture.save(picturePath));
    ASSERT_EQ(ctl({"program", "add", "--name", "早间节目", "--display", "甲", "--image", picturePath}).status, 0);

    // SendWaitMS is 100: a short frame takes its piece pause and one wait (150 ms), a program frame
    // four piece pauses, the page's settle pause and one wait (400 ms).
    struct Case
    {
        QStringList arguments;
        QString out;
    };
    const Case cases[] = {
        {{"send", "poweron", "--display", "甲", "乙", "--dry-run"},
         "开电\t甲\n开电\t乙\n预计\t共2帧，80字节，1个队列并行，预计0.3秒送达\n"},
        // 乙 is offline: no program goes to it.
        {{"send", "programs", "--display", "甲", "乙", "--dry-run"},
         "发送节目\t甲\n发送节目\t乙\n预计\t共1帧，4599字节，1个队列并行，预计0.4秒送达\n"},
        {{"send", "firmware", "--display", "甲", "--dry-run"},
         "请确认开始固件升级:[甲]？\n共1帧，40字节，1个队列并行，预计0.2秒送达\n"},
    };
    for (const Case &c : cases) {
        const CtlOutcome outcome = ctl(c.arguments);
        EXPECT_EQ(outcome.status, 0) << c.arguments.join(' ').toStdString() << outcome.err.toStdString();
        EXPECT_EQ(outcome.out, c.out) << c.arguments.join(' ').toStdString();
        // Checked after every case, so each dry run on its own left the task table empty.
        EXPECT_TRUE(listing({"tasks"}).isEmpty()) << c.arguments.join(' ').toStdString();
    }
    // No frame reached the simulator at any point.
    EXPECT_TRUE(loggedFrames().isEmpty());
}

// 甲's time sync went out before: its equal row keeps a new one out, whatever its state. The dry
// run names it, leaves its frame out and gives the figures were it sent again.
TEST_F(CtlSendTest, ADryRunNamesTheDisplaysWhoseSubmittedTaskKeepsTheNewOneOut)
{
    // A real send first, so 甲 already has a submitted time-sync row.
    ASSERT_EQ(ctl({"send", "timesync", "--display", "甲"}).status, 0);
    const CtlOutcome outcome = ctl({"send", "timesync", "--display", "甲", "乙", "--dry-run"});
    EXPECT_EQ(outcome.status, 0) << outcome.err.toStdString();
    const QStringList lines = outcome.out.split('\n', Qt::SkipEmptyParts);
    // Two display lines and the line for 甲's existing row come first. Then comes the estimate for
    // 乙 alone (1 frame), then the figures for sending to both again (2 frames).
    ASSERT_EQ(lines.size(), 5) << outcome.out.toStdString();
    EXPECT_EQ(lines.mid(0, 3), (QStringList{"校时\t甲", "校时\t乙", "已存在\t甲：「校时」已提交"}));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("预计\t共1帧，"))) << lines[3].toStdString();
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("重新发送\t共2帧，"))) << lines[4].toStdString();
    // With only 甲 chosen, nothing is left to send, and the estimate line says so.
    const CtlOutcome nothing = ctl({"send", "timesync", "--display", "甲", "--dry-run"});
    EXPECT_TRUE(nothing.out.contains(QStringLiteral("预计\t没有要发送的内容：所选显示屏均已有相同的任务\n")))
        << nothing.out.toStdString();
}

TEST_F(CtlSendTest, AGroupTakesTheDisplaysOfItsSubgroups)
{
    expectSuccess({"group", "add", "北门区", "--parent", "北区"});
    // Moves 乙 into a child group of 北区, so 北区 itself holds only 甲 directly.
    expectSuccess({"display", "edit", "乙", "--group", "北门区"});
    const CtlOutcome sent = ctl({"send", "timesync", "--group", "北区"});
    ASSERT_EQ(sent.status, 0) << sent.err.toStdString();
    // Both displays get frames with time-sync code 243, so --group reaches down into subgroups.
    EXPECT_EQ(loggedFrames(), (QStringList{"BX-GP000001:243", "BX-GP000002:243"}));
    EXPECT_EQ(column(listing({"tasks"}), "PI_CMDSTR"), (QStringList{"校时", "校时"}));
}

TEST_F(CtlSendTest, OnlineListsWhatTheGatewayReports)
{
    const QJsonArray online = listing({"online"});
    // Only the number the simulator reports online is listed, with the display name it has in the
    // database.
    EXPECT_EQ(column(online, "number"), QStringList{"BX-GP000001"});
    EXPECT_EQ(column(online, "name"), QStringList{"甲"});
}

TEST_F(CtlSendTest, ProgramsAreNotSentToOfflineDisplays)
{
    // 乙 is the display the simulator reports offline.
    const CtlOutcome sent = ctl({"send", "programs", "--display", "乙"});
    EXPECT_EQ(sent.status, 1);
    // One line for the skipped display, then the no-task line; no frame was sent.
    EXPECT_EQ(sent.err, QStringLiteral("屏:BX-GP000002不在线，不发送节目.\n没有发送任务！\n"));
    EXPECT_TRUE(loggedFrames().isEmpty());
}

TEST_F(CtlSendTest, TargetsAreCheckedBeforeAnythingIsQueued)
{
    struct Case
    {
        QStringList arguments;
        const char *message;
    };
    const Case cases[] = {
        {{"send", "poweron", "--display", "丙"}, "当前显示屏[丙]不存在！"},
        {{"send", "poweron", "--display", "甲", "丙", "--timeout", "5"}, "当前显示屏[丙]不存在！"},
        {{"send", "poweron", "--group", "南区"}, "分组[南区]不存在！"},
        {{"send", "poweron"}, "请先选中显示屏，再操作！（--display、--group 或 --all）"},
        {{"send", "dance", "--all"}, "未知发送命令：dance"},
        {{"send", "firmware", "--all"}, "请先选中某一显示屏，再操作!\n没有发送任务！"},
    };
    for (const Case &c : cases)
        expectFailure(c.arguments, QString::fromUtf8(c.message));
    // None of the cases left a task row.
    EXPECT_TRUE(listing({"tasks"}).isEmpty());
}

TEST_F(CtlSendTest, SendingRefusesWhileTheConsoleHoldsTheLock)
{
    // The console of another program folder on the same database file.
    SendThreadLock console(
        DatabaseTarget{QStringLiteral("sqlite:") + folder.filePath(QStringLiteral("marqueelink.db")), QString()}
            .sendLockFile());
    ASSERT_TRUE(console.acquire());
    // Refused with the lock's own message while the lock is held.
    expectFailure({"send", "poweron", "--all"}, SendThreadLock::commandRefusal());
    EXPECT_TRUE(loggedFrames().isEmpty());
}

TEST_F(CtlSendTest, AGatewayThatIsDownFailsEveryCommand)
{
    // A second simulator started with the refuse fault; the settings are then pointed at it.
    GatewaySimulatorProcess refusing{{QStringLiteral("--fault"), QStringLiteral("refuse")}};
    ASSERT_TRUE(refusing.started());
    writeGatewaySettings(refusing.port());

    const CtlOutcome sent = ctl({"send", "poweron", "--display", "甲", "--timeout", "60"});
    EXPECT_EQ(sent.status, 1);
    // The command still prints its line and keeps the task row, with the not-submitted state.
    EXPECT_EQ(sent.out, QStringLiteral("未提交\t甲\tBX-GP000001\t开电\n"));
    EXPECT_EQ(column(listing({"tasks"}), "SubmitState"), QStringList{"未提交"});

    // online and results also fail: an error on standard error, nothing on standard output.
    for (const char *command : {"online", "results"}) {
        const CtlOutcome asked = ctl({command});
        EXPECT_EQ(asked.status, 1) << command;
        EXPECT_FALSE(asked.err.isEmpty()) << command;
        EXPECT_TRUE(asked.out.isEmpty()) << command;
    }
    const CtlOutcome programs = ctl({"send", "programs", "--all"});
    EXPECT_EQ(programs.status, 1);
    // The first simulator's log stays empty, because the settings now name the refusing one.
    EXPECT_TRUE(loggedFrames().isEmpty());
}

// A gateway whose accept queue is full never completes a connect; with the system's connect
// time-out (TcpConnTimeoutMS 0) and SendTimeoutMS 8000 only --timeout ends the run, at its time.
TEST_F(CtlSendTest, TheTimeoutEndsARunAgainstAGatewayThatAcceptsNoConnection)
{
    // The listener must really stall connects, or the timings below would prove nothing.
    StalledListener stalled;
    ASSERT_TRUE(stalled.stalled()) << "a connect to the full accept queue completed";
    struct Case
    {
        QStringList arguments;
        int timeoutSeconds;
        const char *out;
        const char *lastError;
    };
    const Case cases[] = {
        {{"send", "poweron", "--display", "甲", "乙", "--timeout", "5"},
         5,
         "未提交\t甲\tBX-GP000001\t开电\n未提交\t乙\tBX-GP000002\t开电\n",
         "已到超时时间5秒,2个任务未提交\n"},
        // The question which displays are online is cut short too, before any task is queued.
        {{"send", "programs", "--all", "--timeout", "3"}, 3, "", "已到超时时间3秒,在线状态未查询完\n"},
    };
    for (const Case &c : cases) {
        // The status port, asked by "send programs", is the stalled one too.
        writeGatewaySettings(c.arguments.contains("programs") ? stalled.port() - 1 : stalled.port(), 0, 8000);
        QElapsedTimer timer;
        timer.start();
        const CtlOutcome sent = ctl(c.arguments);
        const qint64 elapsed = timer.elapsed();
        EXPECT_EQ(sent.status, 1) << c.timeoutSeconds;
        // The run lasts at least the timeout and at most 3 seconds longer.
        EXPECT_GE(elapsed, c.timeoutSeconds * 1000) << c.timeoutSeconds;
        EXPECT_LT(elapsed, c.timeoutSeconds * 1000 + 3000) << c.timeoutSeconds;
        EXPECT_EQ(sent.out, QString::fromUtf8(c.out)) << c.timeoutSeconds;
        EXPECT_TRUE(sent.err.endsWith(QString::fromUtf8(c.lastError))) << qPrintable(sent.err);
    }
    // Only the power-on case queued rows: two, both left not submitted. The programs case stopped
    // before queueing.
    EXPECT_EQ(column(listing({"tasks"}), "SubmitState"), (QStringList{"未提交", "未提交"}));
}

} // namespace
