/*
 * Checks how marqueelinkctl parses its command line, across every command and against a live
 * gateway simulator. SetUp adds one display, a group and a program whose image is written to disk,
 * with the simulator logging frames. One test passes each command an unknown option, a repeated
 * option, a value-taking option with no value and, where it applies, --dry-run. For each variant
 * it checks the usage status and message, and that the database file bytes, the command log and
 * the frame log stay unchanged. Further tests check options that conflict with each other, and a
 * dry run while serve holds the send lock.
 */
#include "CtlDatabase.h"

#include "GatewaySimulatorProcess.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

// One display 甲 in group 北区 with a program waiting for it, and a gateway simulator that reports
// it online and logs every frame it receives.
class CtlOptionsTest : public CtlDatabase
{
protected:
    // The order matters: the simulator must be running before the settings file points at its
    // port, and the display must exist before the program is added to it.
    void SetUp() override
    {
        CtlDatabase::SetUp();
        ASSERT_TRUE(gateway.started()) << gateway.errorOutput().toStdString();
        writeGatewaySettings(gateway.port());
        expectSuccess({"group", "add", "北区"});
        expectSuccess({"display", "add", "--name", "甲", "--number", "BX-GP000001", "--group", "北区"});
        QImage picture(160, 112, QImage::Format_RGB32);
        picture.fill(Qt::red);
        const QString path = folder.filePath(QStringLiteral("red.png"));
        ASSERT_TRUE(picture.save(path));
        expectSuccess({"program", "add", "--name", "早间", "--image", path, "--display", "甲"});
    }

    // Returns an empty array if the file cannot be opened; the test asserts the first read is
    // non-empty, so an unreadable file cannot make later equality checks pass by accident.
    QByteArray databaseBytes() const
    {
        QFile file(folder.filePath(QStringLiteral("marqueelink.db")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Declared before gateway so it is initialised first, because members are built in declaration
    // order and gateway's arguments use it.
    QString logFile = folder.filePath(QStringLiteral("frames.log"));
    GatewaySimulatorProcess gateway{
        {QStringLiteral("--online"), QStringLiteral("BX-GP000001"), QStringLiteral("--log"), logFile}};
};

TEST_F(CtlOptionsTest, EveryCommandRefusesOptionsNotItsOwnAndADryRunWritesNothing)
{
    // Describes one command together with the three malformed forms built from it.
    struct Case
    {
        QStringList words;
        // When true, the command runs with --user admin appended, so only the bad option causes
        // the error.
        bool signsIn;
        // A single option of the command, given twice.
        QStringList repeated;
        // An option of the command that takes a value, given last without one.
        const char *valued;
        // A dry run is the command's own: it runs and writes nothing.
        bool dryRuns;
    };
    const QStringList json{"--json", "--json"};
    // Commands that do not sign in use --user as the option that lacks a value, since that option
    // is not theirs.
    const Case cases[] = {
        {{"init-db"}, false, {"--demo", "--demo"}, "--user", false},
        {{"backup", "copy.db"}, false, {"--demo", "--demo"}, "--user", false},
        {{"restore", "copy.db"}, false, {"--json", "--json"}, "--user", false},
        {{"displays"}, true, json, "--user", false},
        {{"display", "add"}, true, {"--name", "乙", "--name", "丙"}, "--number", false},
        {{"display", "edit", "甲"}, true, {"--width", "64", "--width", "96"}, "--remark", false},
        {{"display", "delete", "甲"}, true, {"--user", "admin"}, "--password-file", false},
        {{"display", "import", "none.csv"}, true, {"--user", "admin"}, "--user", false},
        {{"groups"}, true, json, "--user", false},
        {{"group", "add", "南区"}, true, {"--parent", "北区", "--parent", "北区"}, "--parent", false},
        {{"group", "rename", "北区", "东区"}, true, {"--user", "admin"}, "--user", false},
        {{"group", "delete", "北区"}, true, {"--user", "admin"}, "--user", false},
        {{"programs"}, true, json, "--user", false},
        {{"program", "add", "--display", "甲"}, true, {"--name", "a", "--name", "b"}, "--image", false},
        {{"program", "recycle", "1"}, true, {"--user", "admin"}, "--user", false},
        {{"program", "restore", "1"}, true, {"--user", "admin"}, "--user", false},
        {{"program", "purge", "1"}, true, {"--user", "admin"}, "--user", false},
        {{"tasks"}, true, json, "--user", false},
        {{"tasks", "clear"}, true, {"--user", "admin"}, "--user", false},
        {{"sendlog"}, true, {"--from", "2026-01-01", "--from", "2026-01-02"}, "--to", false},
        {{"userlog"}, true, {"--xlsx", "a.xlsx", "--xlsx", "b.xlsx"}, "--xlsx", false},
        {{"send", "poweron", "--display", "甲"}, true, {"--timeout", "5", "--timeout", "6"}, "--timeout", true},
        {{"send", "programs", "--all"}, true, {"--verbose", "--verbose"}, "--timeout", true},
        {{"send", "timesync", "--group", "北区"}, true, {"--group", "北区", "--queue"}, "--group", true},
        {{"online"}, true, json, "--user", false},
        {{"results"}, true, json, "--user", false},
        {{"serve"}, true, {"--user", "admin"}, "--user", false},
        {{"status"}, true, {"--group", "北区", "--group", "北区"}, "--group", false},
        {{"resend-missing", "--all"}, true, {"--all", "--timeout", "5"}, "--timeout", true},
    };
    const QString ctlLog = folder.filePath(QStringLiteral("marqueelinkctl.log"));
    const QByteArray before = databaseBytes();
    ASSERT_FALSE(before.isEmpty());
    for (const Case &c : cases) {
        const QStringList base = c.words + (c.signsIn ? QStringList{"--user", "admin"} : QStringList{});
        // The status command reports usage errors with exit code 3; every other command uses 2.
        const int usageStatus = c.words.first() == QLatin1String("status") ? 3 : 2;
        struct Variant
        {
            QStringList arguments;
            QString reason;
        };
        const QString valued = QString::fromUtf8(c.valued);
        // Each variant is the valid base plus one fault; the expected reason names the first word
        // of the repeated pair, for example --width for width given as 64 and then 96.
        std::vector<Variant> variants{
            {base + QStringList{"--bogus"}, "未知参数：--bogus"},
            {base + c.repeated, "参数只能给出一次：" + c.repeated.first()},
            {base + QStringList{valued}, "参数 " + valued + " 缺少取值"},
        };
        // For a command with no dry-run mode, --dry-run is a foreign option like any other.
        if (!c.dryRuns)
            variants.push_back({base + QStringList{"--dry-run"}, "不接受参数：--dry-run"});
        for (const Variant &variant : variants) {
            const std::string named = variant.arguments.join(' ').toStdString();
            const CtlOutcome outcome = ctlProcess.run(variant.arguments);
            EXPECT_EQ(outcome.status, usageStatus) << named << ": " << outcome.err.toStdString();
            EXPECT_TRUE(outcome.err.contains(variant.reason)) << named << ": " << outcome.err.toStdString();
            EXPECT_TRUE(outcome.err.contains(QStringLiteral("用法:"))) << named;
            EXPECT_TRUE(outcome.out.isEmpty()) << named << ": " << outcome.out.toStdString();
            // The file bytes are compared after every variant, so a command that writes before
            // reporting a usage error is caught.
            EXPECT_EQ(databaseBytes(), before) << named;
        }
        if (c.dryRuns) {
            // The dry run must succeed, print its estimate line, and still leave the database
            // bytes as they were.
            const QStringList arguments = base + QStringList{"--dry-run"};
            const CtlOutcome outcome = ctlProcess.run(arguments);
            EXPECT_EQ(outcome.status, 0) << arguments.join(' ').toStdString() << ": " << outcome.err.toStdString();
            EXPECT_TRUE(outcome.out.contains(QStringLiteral("预计\t"))) << outcome.out.toStdString();
            EXPECT_EQ(databaseBytes(), before) << arguments.join(' ').toStdString();
        }
    }
    // The command log file must still be missing after all the refused runs and dry runs.
    EXPECT_FALSE(QFile::exists(ctlLog)) << "no command above may have written a log line";
    // The backup and restore cases must not have created their target file.
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("copy.db"))));
    // The simulator logged no frames, so no dry run or refused send reached the gateway.
    EXPECT_TRUE(framesLogged(logFile).isEmpty());
}

TEST_F(CtlOptionsTest, OptionsThatDoNotFitTogetherAreUsageErrors)
{
    struct Case
    {
        QStringList arguments;
        const char *reason;
    };
    const Case cases[] = {
        {{"send", "poweron", "--all", "--dry-run", "--queue"}, "--dry-run 与 --queue 不能同时给出"},
        {{"resend-missing", "--all", "--queue", "--dry-run"}, "--dry-run 与 --queue 不能同时给出"},
        {{"send", "poweron", "--all", "--json"}, "--json 只用于排队（--queue 或 ProduceOnly=1）"},
        {{"send", "poweron", "--all", "--dry-run", "--json"}, "--json 只用于排队（--queue 或 ProduceOnly=1）"},
        // "--display" takes names up to the next option; "--group" never takes an option as its value.
        {{"send", "poweron", "--group", "--all"}, "参数 --group 缺少取值"},
    };
    const QByteArray before = databaseBytes();
    for (const Case &c : cases) {
        const CtlOutcome outcome = ctl(c.arguments);
        EXPECT_EQ(outcome.status, 2) << c.arguments.join(' ').toStdString();
        // The reason must be the first line, followed directly by the usage text.
        EXPECT_TRUE(outcome.err.startsWith(QString::fromUtf8(c.reason) + "\n用法:")) << outcome.err.toStdString();
        EXPECT_EQ(databaseBytes(), before) << c.arguments.join(' ').toStdString();
    }
}

TEST_F(CtlOptionsTest, ADryRunRunsBesideAHeldSendLock)
{
    // What a running serve holds: another sender's lock.
    QProcess holder;
    // serve holds the send lock for its whole run, like another sender would.
    ctlProcess.start(holder, {"serve", "--user", "admin"});
    // Waits up to 30 seconds for serve's first output, so that serve has started before the sends
    // below.
    ASSERT_TRUE(holder.waitForReadyRead(30000)) << holder.readAllStandardError().toStdString();
    // A real send is refused with status 1 while the lock is held.
    const CtlOutcome refused = ctl({"send", "poweron", "--display", "甲"});
    EXPECT_EQ(refused.status, 1);
    const CtlOutcome dry = ctl({"send", "poweron", "--display", "甲", "--dry-run"});
    EXPECT_EQ(dry.status, 0) << dry.err.toStdString();
    // One power-on frame for one display, estimated at 40 bytes, on one queue.
    EXPECT_EQ(dry.out, QStringLiteral("开电\t甲\n预计\t共1帧，40字节，1个队列并行，预计0.2秒送达\n"));
    // The server is stopped so that it does not outlive the test's folder.
    holder.terminate();
    EXPECT_TRUE(holder.waitForFinished(30000));
}

} // namespace
