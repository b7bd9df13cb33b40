/*
 * Tests the fleet commands status, resend-missing and send against a fixture whose gateway
 * simulator reports 甲 and 乙 online and logs each frame. status --json gives one row per display
 * with its state and what is missing or waiting. Its exit status is 0 when every display agrees
 * and 1 when something is only queued. It is 2 when something is missing or a display is offline
 * inside its on-time, and 3 when the gateway or database cannot be asked. Tests rewrite the
 * settings with writeGatewaySettings between runs to aim commands at a refusing simulator and
 * back.
 */
#include "CtlDatabase.h"

#include "GatewaySimulatorProcess.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTime>

namespace {

// Two online displays in group 北区 and an offline one in group 南区, each with its own program
// from a picture, against a gateway simulator that logs every frame.
class CtlFleetTest : public CtlDatabase
{
protected:
    // Order matters: the settings must name the simulator's port before any command, and the
    // groups must exist before displays join them; the program 早间 goes to 甲 and 乙 only, so 丙 has
    // none.
    void SetUp() override
    {
        CtlDatabase::SetUp();
        ASSERT_TRUE(gateway.started()) << gateway.errorOutput().toStdString();
        writeGatewaySettings(gateway.port());
        expectSuccess({"group", "add", "北区"});
        expectSuccess({"group", "add", "南区"});
        expectSuccess({"display", "add", "--name", "甲", "--number", "BX-GP000001", "--group", "北区"});
        expectSuccess({"display", "add", "--name", "乙", "--number", "BX-GP000002", "--group", "北区"});
        expectSuccess({"display", "add", "--name", "丙", "--number", "BX-GP000003", "--group", "南区"});
        addProgram("早间", {"甲", "乙"});
    }

    void addProgram(const QString &name, const QStringList &displays) const
    {
        // A 160 by 112 red picture, saved in the program folder under the program's name.
        QImage picture(160, 112, QImage::Format_RGB32);
        picture.fill(Qt::red);
        const QString path = folder.filePath(name + QStringLiteral(".png"));
        ASSERT_TRUE(picture.save(path));
        expectSuccess(QStringList{"program", "add", "--name", name, "--image", path, "--display"} + displays);
    }

    // The state of each display of the listing, as "name:state".
    static QStringList states(const QJsonArray &rows)
    {
        QStringList states;
        for (const QJsonValue &row : rows)
            states << row.toObject().value("name").toString() + ':' + row.toObject().value("state").toString();
        return states;
    }

    // Defaults to the two online displays of 北区.
    CtlOutcome status(const QStringList &options = {"--group", "北区"}) const
    {
        return ctl(QStringList{"status", "--json"} + options);
    }

    // Everything a display expects, sent to the displays of 北区, then the receipts fetched.
    void sendEverythingToTheNorth() const
    {
        // Programs, play list, schedule and brightness: the four items status lists as missing
        // before anything is sent.
        for (const char *command : {"programs", "playlist", "schedule", "brightness"})
            expectSuccess({"send", command, "--group", "北区"});
        expectSuccess({"results"});
    }

    // A schedule string "hh:mm-hh:mm" whose one slot starts the given minutes from now and lasts two hours.
    static QString slotFromNow(int minutes)
    {
        // QTime wraps past midnight: at 23:30 with 60 minutes this gives "00:30-02:30"; at 10:15
        // with -60 it gives "09:15-11:15", a slot already running.
        const QTime on = QTime::currentTime().addSecs(minutes * 60);
        return on.toString("hh:mm") + '-' + on.addSecs(2 * 3600).toString("hh:mm");
    }

    // Declared before gateway, so it is already set when gateway is constructed with it as the
    // --log path.
    QString logFile = folder.filePath(QStringLiteral("frames.log"));
    GatewaySimulatorProcess gateway{
        {QStringLiteral("--online"), QStringLiteral("BX-GP000001,BX-GP000002"), QStringLiteral("--log"), logFile}};
};

TEST_F(CtlFleetTest, ExitStatusGoesFromMissingToConsistentAndBackWithANewProgram)
{
    CtlOutcome asked = status();
    EXPECT_EQ(asked.status, 2) << asked.err.toStdString();
    QJsonArray rows = QJsonDocument::fromJson(asked.out.toUtf8()).array();
    // Each display misses all four items, hence exit status 2.
    EXPECT_EQ(states(rows), (QStringList{"甲:缺失", "乙:缺失"}));
    EXPECT_EQ(column(rows, "missing"),
              (QStringList{"早间、播放列表、定时开关机、亮度", "早间、播放列表、定时开关机、亮度"}));

    sendEverythingToTheNorth();
    asked = status();
    EXPECT_EQ(asked.status, 0) << asked.out.toStdString() << asked.err.toStdString();
    rows = QJsonDocument::fromJson(asked.out.toUtf8()).array();
    EXPECT_EQ(states(rows), (QStringList{"甲:一致", "乙:一致"}));
    EXPECT_EQ(column(rows, "online"), (QStringList{"是", "是"}));
    EXPECT_FALSE(column(rows, "last_online").contains(QString()));

    // The new program, and the play list it changes, are missing on 甲 only.
    addProgram("午间", {"甲"});
    asked = status();
    EXPECT_EQ(asked.status, 2);
    rows = QJsonDocument::fromJson(asked.out.toUtf8()).array();
    EXPECT_EQ(states(rows), (QStringList{"甲:缺失", "乙:一致"}));
    // 乙 did not get 午间, so nothing is missing there and it stays consistent.
    EXPECT_EQ(column(rows, "missing"), (QStringList{"午间、播放列表", ""}));
}

TEST_F(CtlFleetTest, AQueuedTaskReadsAsWaiting)
{
    for (const char *command : {"programs", "playlist", "schedule"})
        expectSuccess({"send", command, "--group", "北区"});
    expectSuccess({"send", "brightness", "--display", "甲"});
    // Queued but never sent: the gateway refuses every connection meanwhile.
    GatewaySimulatorProcess refusing{{QStringLiteral("--fault"), QStringLiteral("refuse")}};
    ASSERT_TRUE(refusing.started());
    writeGatewaySettings(refusing.port());
    // This brightness task for 乙 is queued, but the gateway refuses it, so the send ends with
    // status 1 and the row stays waiting.
    EXPECT_EQ(ctl({"send", "brightness", "--display", "乙", "--timeout", "30"}).status, 1);

    writeGatewaySettings(gateway.port());
    const CtlOutcome asked = status();
    // Status 1 marks a queued task rather than a missing item.
    EXPECT_EQ(asked.status, 1) << asked.err.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(asked.out.toUtf8()).array();
    EXPECT_EQ(states(rows), (QStringList{"甲:一致", "乙:待发送"}));
    EXPECT_EQ(column(rows, "waiting"), (QStringList{"", "亮度"}));
}

TEST_F(CtlFleetTest, AnOfflineDisplayIsAnAlarmOnlyInsideItsOnTime)
{
    struct Case
    {
        int startsInMinutes;
        const char *state;
        int exitStatus;
    };
    // A slot that began an hour ago puts now inside 丙's on-time, so being offline is an alarm with
    // status 2; a slot starting in an hour leaves 丙 in its off time with status 0.
    for (const Case &c : {Case{-60, "丙:离线", 2}, Case{60, "丙:关机时段", 0}}) {
        expectSuccess({"display", "edit", "丙", "--schedule", slotFromNow(c.startsInMinutes)});
        const CtlOutcome asked = status({"--group", "南区"});
        EXPECT_EQ(asked.status, c.exitStatus) << c.state;
        const QJsonArray rows = QJsonDocument::fromJson(asked.out.toUtf8()).array();
        EXPECT_EQ(states(rows), QStringList{QString::fromUtf8(c.state)});
        EXPECT_EQ(column(rows, "online"), QStringList{"否"});
    }
}

TEST_F(CtlFleetTest, ResendMissingQueuesExactlyWhatIsMissingAndReArmsEqualRows)
{
    sendEverythingToTheNorth();
    // framesBefore marks where this test's own frames begin in the log.
    const QStringList framesBefore = framesLogged(logFile);
    const QJsonArray tasksBefore = listing({"tasks"});
    addProgram("午间", {"甲"});
    // 甲 now misses the new program, the play list it changes and its new brightness; 乙 misses
    // nothing.
    expectSuccess({"display", "edit", "甲", "--brightness", "12"});

    const CtlOutcome resent = ctl({"resend-missing", "--all"});
    ASSERT_EQ(resent.status, 0) << resent.err.toStdString();
    EXPECT_TRUE(resent.out.startsWith(QStringLiteral("补发缺失\t甲：午间、播放列表、亮度\n")))
        << resent.out.toStdString();
    // The estimate counts the three frames that go out.
    EXPECT_TRUE(resent.out.contains(QStringLiteral("\n预计\t共3帧，"))) << resent.out.toStdString();
    // Only 甲's missing items went out: no schedule, nothing to 乙, nothing to the offline 丙.
    EXPECT_EQ(framesLogged(logFile).mid(framesBefore.size()),
              (QStringList{"BX-GP000001:250", "BX-GP000001:244", "BX-GP000001:242"}));

    // The brightness row that was submitted before is the same row under a fresh number.
    const auto brightnessRow = [](const QJsonArray &tasks) {
        // Finds 甲's row with PI_CMD 242, the command of the last frame the resend sent; an empty
        // object if there is none.
        for (const QJsonValue &task : tasks)
            if (task.toObject().value("PI_CMD").toVariant().toInt() == 242
                && task.toObject().value("DI_Name").toString() == "甲")
                return task.toObject();
        return QJsonObject();
    };
    const QJsonArray tasksAfter = listing({"tasks"});
    EXPECT_EQ(brightnessRow(tasksAfter).value("rid"), brightnessRow(tasksBefore).value("rid"));
    EXPECT_NE(brightnessRow(tasksAfter).value("CMDID"), brightnessRow(tasksBefore).value("CMDID"));
    // The re-armed row is submitted again and carries the operator of this run.
    EXPECT_EQ(brightnessRow(tasksAfter).value("SubmitState").toString(), "已提交");
    EXPECT_EQ(brightnessRow(tasksAfter).value("TL_Operator").toString(), "admin");

    expectSuccess({"results"});
    const CtlOutcome asked = status({"--all"});
    const QJsonArray rows = QJsonDocument::fromJson(asked.out.toUtf8()).array();
    EXPECT_EQ(states(rows).mid(0, 2), (QStringList{"甲:一致", "乙:一致"}));

    // Nothing is missing on the online displays any more: a second run queues nothing.
    const CtlOutcome again = ctl({"resend-missing", "--group", "北区"});
    EXPECT_EQ(again.status, 0);
    // Three frames in all since the first run's, so the second run sent nothing.
    EXPECT_EQ(framesLogged(logFile).size(), framesBefore.size() + 3);
}

TEST_F(CtlFleetTest, StatusIsThreeWhenTheGatewayOrTheDatabaseCannotBeAsked)
{
    GatewaySimulatorProcess refusing{{QStringLiteral("--fault"), QStringLiteral("refuse")}};
    ASSERT_TRUE(refusing.started());
    writeGatewaySettings(refusing.port());
    CtlOutcome asked = status();
    // A refused gateway gives status 3 with only an error and no rows.
    EXPECT_EQ(asked.status, 3);
    EXPECT_TRUE(asked.out.isEmpty());
    EXPECT_FALSE(asked.err.isEmpty());

    writeGatewaySettings(gateway.port());
    // A wrong password fails the login, which is also status 3.
    ctlProcess.setVariable(QStringLiteral("MARQUEELINK_PASSWORD"), QStringLiteral("wrong"));
    asked = status();
    EXPECT_EQ(asked.status, 3);
    EXPECT_EQ(asked.err, QStringLiteral("登陆失败，不存在该用户或密码错误！\n"));
}

TEST_F(CtlFleetTest, EachSendNamesItsOperatorInTheTaskListTheSendLogAndTheOperationLog)
{
    expectSuccess({"send", "poweron", "--group", "北区"});
    const QJsonArray tasks = listing({"tasks"});
    // Two rows, one per display of 北区, each naming admin and a non-empty desk.
    EXPECT_EQ(column(tasks, "TL_Operator"), (QStringList{"admin", "admin"}));
    EXPECT_FALSE(column(tasks, "TL_Desk").contains(QString()));
    EXPECT_EQ(column(listing({"sendlog"}), "SL_Operator"), (QStringList{"admin", "admin"}));
    const QJsonArray log = listing({"userlog"});
    // The operation log names the command and the number of displays it went to.
    EXPECT_TRUE(column(log, "信息").contains(QStringLiteral("开电 2 台"))) << QJsonDocument(log).toJson().toStdString();
}

} // namespace
