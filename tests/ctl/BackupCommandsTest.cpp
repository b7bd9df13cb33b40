/*
 * Tests the backup and restore commands and the schema upgrade by running marqueelinkctl as a
 * child process in a temporary program folder. The CtlBackupTest cases start from the database
 * that CtlDatabase creates with init-db. They check a backup-and-restore round trip, a restore
 * refused while the send lock is held, and the refusal of both commands for a PostgreSQL URL.
 * CtlVersionOneTest builds an earlier-version database in this process and releases its connection
 * before any command runs. It then checks that only the first command upgrades the database and
 * keeps one copy of it.
 */
#include "CtlDatabase.h"

#include "VersionOneDatabase.h"

#include "common/SendThreadLock.h"
#include "data/DatabaseTarget.h"
#include "data/Database.h"
#include "data/SchemaVersion.h"
#include "users/OperatorAccounts.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {

using CtlBackupTest = CtlDatabase;

TEST_F(CtlBackupTest, BackupAndRestoreBringBackTheDatabaseAsItWas)
{
    // This group exists when the backup is taken, so it must survive the restore; the group added
    // after the backup must not.
    expectSuccess({"group", "add", "北区"});
    const QString copy = folder.filePath(QStringLiteral("copies/monday.bak"));
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("copies"))));

    // A relative name is taken from the working directory.
    const CtlOutcome saved = ctlProcess.run({"backup", "copies/monday.bak"});
    ASSERT_EQ(saved.status, 0) << saved.err.toStdString();
    EXPECT_EQ(saved.out, "数据库已备份到：" + copy + "\n");
    // Backing up to the same path a second time must fail with status 1 and keep the existing
    // file.
    const CtlOutcome again = ctlProcess.run({"backup", copy});
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.err, "备份文件已存在：" + copy + "\n");

    expectSuccess({"group", "add", "南区"});
    const CtlOutcome restored = ctlProcess.run({"restore", copy});
    ASSERT_EQ(restored.status, 0) << restored.err.toStdString();
    EXPECT_EQ(restored.out, "数据库已从 " + copy + " 恢复\n");
    // Only the group from before the backup is listed, which shows the restore replaced the whole
    // database.
    EXPECT_EQ(column(listing({"groups"}), "name"), QStringList{"北区"});
}

TEST_F(CtlBackupTest, RestoreIsRefusedWhileTheSendLockIsHeld)
{
    expectSuccess({"group", "add", "北区"});
    const QString copy = folder.filePath(QStringLiteral("copy.bak"));
    ASSERT_EQ(ctlProcess.run({"backup", copy}).status, 0);
    expectSuccess({"group", "add", "南区"});

    // As the console holds it for its whole run.
    SendThreadLock console(
        DatabaseTarget{QStringLiteral("sqlite:") + folder.filePath(QStringLiteral("marqueelink.db")), QString()}
            .sendLockFile());
    // The lock must really be held here, or the restore below would not be testing the refusal.
    ASSERT_TRUE(console.acquire());
    const CtlOutcome refused = ctlProcess.run({"restore", copy});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "数据库正在被显示屏管理系统或正在发送任务的 marqueelinkctl 使用，请先退出后再恢复。\n");
    // Both groups are still present, which shows that the refused restore left the database
    // untouched.
    EXPECT_EQ(column(listing({"groups"}), "name"), (QStringList{"北区", "南区"}));
}

TEST_F(CtlBackupTest, AServerDatabaseNamesTheServersTools)
{
    QFile settings(folder.filePath(QStringLiteral("marqueelink.ini")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The settings point the database at a PostgreSQL URL, and both commands are expected to give
    // the same refusal with status 1.
    QTextStream(&settings) << "[INFORMATION]\nDatabaseUrl=postgresql://desk@127.0.0.1:1/marqueelink\n";
    settings.close();
    for (const char *command : {"backup", "restore"}) {
        const CtlOutcome outcome = ctlProcess.run({command, folder.filePath(QStringLiteral("copy.bak"))});
        EXPECT_EQ(outcome.status, 1) << command;
        EXPECT_EQ(outcome.err, "PostgreSQL 数据库请使用服务器自带的工具备份和恢复：pg_dump 备份，pg_restore 恢复。\n")
            << command;
    }
}

// A database of the earlier version with an operator who may sign in.
class CtlVersionOneTest : public ::testing::Test
{
protected:
    CtlVersionOneTest()
    {
        {
            // The inner block ends this handle before Database::close runs, so the connection
            // closes with no handle still in use and the child process can open the file.
            const QSqlDatabase db = Database::open("v1", DatabaseTarget{}, true);
            VersionOneDatabase::create(db);
            OperatorAccounts(db, QStringLiteral("QuillMarsTendor5417")).addOperator("admin", "secret", 1);
        }
        Database::close("v1");
        // The child reads the operator's password from this variable, because standard input is an
        // empty pipe and cannot supply it.
        process.setVariable(QStringLiteral("MARQUEELINK_PASSWORD"), QStringLiteral("secret"));
    }

    CtlOutcome groups() const { return process.run({"groups", "--user", "admin"}); }
    // The wildcard matches every name that starts with the backup prefix, so an extra backup from
    // a second upgrade would show up in the count.
    QStringList backups() const { return QDir(folder.path()).entryList({"marqueelink.db.v1*"}, QDir::Files); }

    TempProgramFolder folder;
    CtlProcess process{folder.path()};
};

TEST_F(CtlVersionOneTest, TheFirstCommandUpgradesItAndSaysSoOnStandardError)
{
    const CtlOutcome first = groups();
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    // The upgrade keeps exactly one copy of the old file, named with the old version, and reports
    // its full path on standard error.
    ASSERT_EQ(backups(), QStringList{"marqueelink.db.v1.bak"});
    EXPECT_EQ(first.err,
              QStringLiteral("数据库结构已从版本 1 升级到版本 %1，升级前的数据库已备份为 ").arg(SchemaVersion::kCurrent)
                  + folder.filePath(backups()[0]) + "\n");
    // No group is added in this fixture, so this name can only come from the version-one data and
    // shows that the data survived the upgrade.
    EXPECT_TRUE(first.out.contains(QStringLiteral("北门")));

    // A second run finds the current version, so it prints nothing on standard error and makes no
    // further backup.
    const CtlOutcome second = groups();
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.err, "");
    EXPECT_EQ(backups().size(), 1);
}

TEST_F(CtlVersionOneTest, ANewerVersionIsRefused)
{
    {
        const QSqlDatabase db = Database::open("newer", DatabaseTarget{});
        // Recording a version one above kCurrent makes the database newer than the program; if
        // kCurrent were 3, the message would name 4 and 3.
        SchemaVersion::record(db, SchemaVersion::kCurrent + 1);
    }
    Database::close("newer");
    const CtlOutcome refused = groups();
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err,
              QStringLiteral("数据库结构版本为 %1，高于本程序支持的版本 %2，本程序不能使用该数据库，请升级本程序。\n")
                  .arg(SchemaVersion::kCurrent + 1)
                  .arg(SchemaVersion::kCurrent));
    EXPECT_TRUE(refused.out.isEmpty());
    // The refusal comes before any backup is written.
    EXPECT_TRUE(backups().isEmpty());
}

} // namespace
