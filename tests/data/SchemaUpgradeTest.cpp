/*
 * Tests that a database left by an earlier schema version is brought to the current one. On SQLite
 * the VersionOne fixture builds a version-1 file in a fresh program folder and runs
 * SchemaUpgrade::bringUpToDate on this thread's local connection. The tests then check the
 * returned message, the recorded version, the stored hashes, the indexes compared with a newly
 * made database, and the backup file written beside it. Refusal cases seed duplicates or a newer
 * version and check that nothing changed and no backup was left. A failing step must undo the
 * whole upgrade. Versions 4 and 5 are simulated by dropping indexes and recording the version, on
 * SQLite and, when a server URL is set in the environment, on PostgreSQL, where two threads
 * upgrading at once must yield a single upgrade and no file backup.
 */
#include "common/Clock.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/ProgramContentHash.h"
#include "data/Schema.h"
#include "data/SchemaUpgrade.h"
#include "data/SchemaVersion.h"
#include "data/SqlStatement.h"

#include "FileModes.h"
#include "FreshPostgresDatabase.h"
#include "TempProgramFolder.h"
#include "TestDatabase.h"
#include "VersionOneDatabase.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

// Counts the rows of a table whose name comes from the test itself; the name is pasted into the
// SQL rather than bound.
int count(const QSqlDatabase &db, const QString &table)
{
    SqlStatement select(db, "select count(*) from " + table);
    select.exec().next();
    return select.value(0).toInt();
}

// The where 1=0 returns no rows but still yields the column record, which tells whether the
// upgrade has added PI_Hash.
bool hasHashColumn(const QSqlDatabase &db)
{
    SqlStatement select(db, "select * from Tab_ProgramInfo where 1=0");
    return select.exec().query().record().contains("PI_Hash");
}

// The columns the delivery history adds to the task table and the send log, and its own tables.
bool hasDeliveryRecord(const QSqlDatabase &db)
{
    // Each call runs its own empty select on the table only to read its column names.
    const auto columns = [&db](const QString &table) {
        SqlStatement select(db, "select * from " + table + " where 1=0");
        return select.exec().query().record();
    };
    return columns("TabTasklist").contains("TL_Operator") && columns("TabTasklist").contains("TL_Desk")
        && columns("Tab_SendLog").contains("SL_Operator") && columns("Tab_SendLog").contains("SL_Desk")
        && columns("Tab_DeliveryHistory").contains("DH_ReceivedAt")
        && columns("Tab_DisplaySeen").contains("DS_LastOnline");
}

// Returns the literal "<no row>" for a missing program, so an absent row can never match a
// computed hash or an empty text.
QString storedHash(const QSqlDatabase &db, int programId)
{
    SqlStatement select(db, "select PI_Hash from Tab_ProgramInfo where PI_ID=?");
    select.bind(programId).exec();
    return select.next() ? select.value(0).toString() : QStringLiteral("<no row>");
}

// Name and definition of every index made on a SQLite database.
QStringList sqliteIndexes(const QSqlDatabase &db)
{
    // Rows with a NULL sql are left out: SQLite keeps those for indexes it makes itself for keys,
    // which no CREATE INDEX defines. Ordering by name lets two lists be compared whole.
    SqlStatement select(db, "select name, sql from sqlite_master where type='index' and sql is not null order by name");
    select.exec();
    QStringList indexes;
    while (select.next())
        indexes << select.value(0).toString() + ": " + select.value(1).toString();
    return indexes;
}

// A database file as the earlier version left it, in a fresh program folder.
class VersionOne : public testing::Test
{
protected:
    // Drops any connection this thread holds, then writes the version-1 tables through a
    // separately named connection that is closed again. Finally it configures the default target,
    // so that db() opens that same file.
    VersionOne()
    {
        Database::closeThreadConnection();
        {
            // The handle lives only inside this block, so no copy of it remains when the
            // connection is closed by name below.
            const QSqlDatabase created = Database::open("v1-create", DatabaseTarget{}, true);
            VersionOneDatabase::create(created);
        }
        Database::close("v1-create");
        Database::configure(DatabaseTarget{});
    }
    ~VersionOne() override
    {
        // Closes the thread connection before the folder member is destroyed, and sets the clock's
        // fixed time to a null QDateTime.
        Database::closeThreadConnection();
        Clock::setFixedNow(QDateTime());
    }

    static QSqlDatabase db() { return Database::local(); }
    // Backups are files beside the database matching marqueelink.db.v*, for example
    // marqueelink.db.v1.bak after upgrading from version 1.
    QStringList backups() const { return QDir(folder.path()).entryList({"marqueelink.db.v*"}, QDir::Files); }
    // Returns the message for the user, which is empty when the database was already current (see
    // the second run below).
    QString upgrade() const { return SchemaUpgrade::bringUpToDate(db(), Database::target()); }

    // The indexes of a database made new by this version.
    QStringList freshIndexes() const
    {
        QStringList indexes;
        {
            // A new database in its own file of the same folder; its indexes serve as the expected
            // list for an upgraded database.
            const QSqlDatabase fresh =
                Database::open("fresh", DatabaseTarget{"sqlite:" + folder.filePath("fresh.db"), QString()}, true);
            Schema::createLocalTables(fresh);
            indexes = sqliteIndexes(fresh);
        }
        Database::close("fresh");
        return indexes;
    }

    // As a member it is constructed before the constructor body runs, so the version-1 database is
    // created inside it.
    TempProgramFolder folder;
};

TEST_F(VersionOne, IsUpgradedInPlaceAfterABackupAndSaysSo)
{
    // The expected message ends with the full path of the backup file.
    const QString backup = folder.filePath("marqueelink.db.v1.bak");
    EXPECT_EQ(upgrade(),
              QStringLiteral("数据库结构已从版本 1 升级到版本 %1，升级前的数据库已备份为 ").arg(SchemaVersion::kCurrent)
                  + backup);

    EXPECT_EQ(SchemaVersion::read(db()), SchemaVersion::kCurrent);
    // Both version-1 programs must get a PI_Hash computed from the archives stored for them.
    for (int id : {1, 2})
        EXPECT_EQ(
            storedHash(db(), id),
            ProgramContentHash::of(VersionOneDatabase::documentArchive(id), VersionOneDatabase::pageImageArchive(id)));
    // After the upgrade the index set must equal the set of a database created by this version,
    // name for name and definition for definition.
    EXPECT_EQ(sqliteIndexes(db()), freshIndexes());
    EXPECT_TRUE(hasDeliveryRecord(db()));
    EXPECT_EQ(count(db(), "Tab_DisplayInfo"), 2);
    EXPECT_EQ(count(db(), "Tab_GroupInfo"), 2);
    // The MaxTransNo parameter row from the version-1 data, with value 41, must survive the
    // upgrade.
    EXPECT_TRUE(
        SqlStatement::exists(db(), "select * from tabparameter where fieldname='MaxTransNo' and fieldvalue=41"));

    // The backup is the database as it was, in one file that only its owner may read.
    EXPECT_EQ(backups(), QStringList{QFileInfo(backup).fileName()});
    // 0600 means read and write for the owner and nothing for anyone else.
    EXPECT_EQ(modeOf(backup), mode_t(0600));
    {
        // Opened under its own connection name to show that the copy still reads as version 1,
        // without the hash column, and with both programs.
        const QSqlDatabase before = Database::open("backup", DatabaseTarget{"sqlite:" + backup, QString()});
        EXPECT_EQ(SchemaVersion::read(before), 1);
        EXPECT_FALSE(hasHashColumn(before));
        EXPECT_EQ(count(before, "Tab_ProgramInfo"), 2);
    }
    Database::close("backup");

    // The next start finds it current.
    EXPECT_EQ(upgrade(), "");
    // The run that finds the database current must not add a second backup.
    EXPECT_EQ(backups().size(), 1);
}

// A version-1 database again (say, an old copy restored): its new backup replaces the earlier one.
TEST_F(VersionOne, KeepsOneBackupPerVersion)
{
    ASSERT_NE(upgrade(), "");
    // The thread connection holds the file open, so it is closed before the file is deleted.
    Database::closeThreadConnection();
    ASSERT_TRUE(QFile::remove(folder.filePath("marqueelink.db")));
    {
        const QSqlDatabase created = Database::open("v1-again", DatabaseTarget{}, true);
        VersionOneDatabase::create(created);
        // Deleting group 2 marks this second copy: a kept backup holding one group rather than two
        // proves it was taken by the second upgrade.
        SqlStatement::execute(created, "DELETE FROM Tab_GroupInfo WHERE GI_ID=2");
    }
    Database::close("v1-again");
    ASSERT_NE(upgrade(), "");
    EXPECT_EQ(backups(), QStringList{"marqueelink.db.v1.bak"});
    {
        const QSqlDatabase kept =
            Database::open("backup", DatabaseTarget{"sqlite:" + folder.filePath("marqueelink.db.v1.bak"), QString()});
        EXPECT_EQ(count(kept, "Tab_GroupInfo"), 1) << "the backup is of the second upgrade";
    }
    Database::close("backup");
}

// A link planted at the backup's name, to a file of someone else's or to a name not yet there: the
// upgrade is refused, the link and what it points at are left as they were, no copy stays behind.
TEST_F(VersionOne, ALinkAtTheBackupsNameIsRefusedAndItsTargetUntouched)
{
    const QString link = folder.filePath("marqueelink.db.v1.bak");
    for (const bool targetExists : {true, false}) {
        const QString target = folder.filePath(targetExists ? "elsewhere.txt" : "not-yet.db");
        // The target's mode is recorded so the test can show the refused upgrade leaves its
        // permissions as they were.
        mode_t mode = 0;
        if (targetExists) {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("someone else's");
            file.close();
            mode = modeOf(target);
        }
        // On Unix this makes a symbolic link. When the target is missing the link dangles, and the
        // upgrade must not create the file through it.
        ASSERT_TRUE(QFile::link(target, link));
        EXPECT_THROW(upgrade(), DbError) << targetExists;
        EXPECT_EQ(SchemaVersion::read(db()), 1);
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        if (targetExists) {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), QByteArray("someone else's"));
            EXPECT_EQ(modeOf(target), mode);
        } else {
            EXPECT_FALSE(QFileInfo::exists(target));
        }
        // QDir::System is needed so that dangling links are listed as well; no leftover file named
        // after the backup may remain.
        EXPECT_EQ(QDir(folder.path()).entryList({"marqueelink.db.v1.bak.*"}, QDir::Files | QDir::System),
                  QStringList{});
        // The link and target are removed so that the second pass of the loop starts from a clean
        // folder.
        ASSERT_TRUE(QFile::remove(link));
        if (targetExists) {
            ASSERT_TRUE(QFile::remove(target));
        }
    }
}

// One refusal case: a name for the test instance, the statements seeded into the version-1
// database separated by ';', and the exact message the refusal must carry.
struct RefusalCase
{
    const char *name;
    const char *statements;
    const char *message;
};

// "@CURRENT" and "@NEWER" stand for this program's version and the one after it.
QString withVersions(const char *text)
{
    // For example, with kCurrent equal to N, "@CURRENT" becomes N and "@NEWER" becomes N+1 in both
    // the statements and the expected message.
    return QString::fromUtf8(text)
        .replace("@CURRENT", QString::number(SchemaVersion::kCurrent))
        .replace("@NEWER", QString::number(SchemaVersion::kCurrent + 1));
}

class VersionOneRefused : public VersionOne, public testing::WithParamInterface<RefusalCase>
{
};

TEST_P(VersionOneRefused, ChangesNothingAndNamesTheReason)
{
    // Statements are run one by one, since the case text is split on ';'.
    for (const QString &statement : withVersions(GetParam().statements).split(';'))
        SqlStatement::execute(db(), statement);
    // The version is read after seeding, because the newerVersion case changes it; the upgrade
    // must leave that seeded value.
    const int version = SchemaVersion::read(db());
    try {
        upgrade();
        FAIL() << "not refused";
    } catch (const SchemaRefusal &refusal) {
        // FAIL() only returns from the test body, so it sits inside the try block, after the call
        // that must throw.
        EXPECT_EQ(refusal.message(), withVersions(GetParam().message));
    }
    EXPECT_FALSE(hasHashColumn(db()));
    EXPECT_EQ(SchemaVersion::read(db()), version);
    EXPECT_TRUE(backups().isEmpty());
}

// The lambda names each instance after RefusalCase::name. The duplicate cases show that the
// message lists every table that has duplicates, and joins several duplicate ids of one table,
// such as 1 and 2, on one line.
INSTANTIATE_TEST_SUITE_P(
    Database, VersionOneRefused,
    testing::Values(
        RefusalCase{
            "newerVersion",
            "INSERT INTO tabparameter (fieldname,fieldvalue,fieldtext,remark) VALUES ('SchemaVersion',@NEWER,'','')",
            "数据库结构版本为 @NEWER，高于本程序支持的版本 @CURRENT，本程序不能使用该数据库，请升级本程序。"},
        RefusalCase{"duplicateDisplayId", "INSERT INTO Tab_DisplayInfo (DI_ID,DI_Name) VALUES (2,'丙')",
                    "数据库升级失败，未做任何修改：\n数据表 Tab_DisplayInfo 中 DI_ID 有重复值：2"},
        RefusalCase{"duplicatesInEveryTable",
                    "INSERT INTO Tab_DisplayInfo (DI_ID,DI_Name) VALUES (1,'丙');"
                    "INSERT INTO Tab_GroupInfo (GI_ID,GI_Name) VALUES (2,'南区');"
                    "INSERT INTO Tab_ProgramInfo (PI_ID,PI_Matter) VALUES (2,'副本');"
                    "INSERT INTO Tab_ProgramInfo (PI_ID,PI_Matter) VALUES (1,'副本')",
                    "数据库升级失败，未做任何修改：\n数据表 Tab_DisplayInfo 中 DI_ID 有重复值：1\n"
                    "数据表 Tab_GroupInfo 中 GI_ID 有重复值：2\n数据表 Tab_ProgramInfo 中 PI_ID 有重复值：1、2"},
        RefusalCase{"duplicateParameterName",
                    "INSERT INTO tabparameter (fieldname,fieldvalue,fieldtext,remark) VALUES ('MaxTransNo',7,'','')",
                    "数据库升级失败，未做任何修改：\n数据表 tabparameter 中 fieldname 有重复值：MaxTransNo"}),
    [](const testing::TestParamInfo<RefusalCase> &info) { return std::string(info.param.name); });

TEST_F(VersionOne, RowsWithoutAnIdDoNotCountAsDuplicates)
{
    // Two programs inserted without a PI_ID must not be reported as duplicate ids.
    SqlStatement::execute(db(), "INSERT INTO Tab_ProgramInfo (PI_Matter) VALUES ('无编号'), ('也无编号')");
    EXPECT_NE(upgrade(), "");
    EXPECT_EQ(SchemaVersion::read(db()), SchemaVersion::kCurrent);
}

TEST_F(VersionOne, AStepThatFailsUndoesTheWholeUpgrade)
{
    // A table in the place of an index the upgrade makes: its last step fails.
    SqlStatement::execute(db(), "DROP INDEX ix_userlog_date");
    // SQLite keeps tables and indexes in one name space, so a table with this name makes the
    // upgrade's CREATE INDEX of the same name fail.
    SqlStatement::execute(db(), "CREATE TABLE ix_userlog_date (x INTEGER)");
    EXPECT_THROW(upgrade(), AppError);
    EXPECT_FALSE(hasHashColumn(db()));
    EXPECT_EQ(SchemaVersion::read(db()), 1);
    EXPECT_TRUE(backups().isEmpty()) << "a failed upgrade leaves no copy behind";
    // A start under a restarting service fails again and again: still nothing is left.
    EXPECT_THROW(upgrade(), AppError);
    EXPECT_TRUE(backups().isEmpty());
    // An index that the version-1 database already had is still present after the rolled-back
    // attempts.
    EXPECT_TRUE(SqlStatement::exists(db(), "select * from sqlite_master where name='ix_displayinfo_id'"));
}

// A database made by createLocalTables is at kCurrent and needs no upgrade. An existing
// tabparameter with no version recorded still reads as version 1 after the missing tables are
// created.
TEST(SchemaVersion, ANewDatabaseIsOfTheCurrentVersionAndTablesAddedLaterKeepTheirs)
{
    TempProgramFolder folder;
    {
        const QSqlDatabase db = Database::open("new", DatabaseTarget{}, true);
        Schema::createLocalTables(db);
        EXPECT_EQ(SchemaVersion::read(db), SchemaVersion::kCurrent);
        EXPECT_TRUE(hasHashColumn(db));
        EXPECT_TRUE(hasDeliveryRecord(db));
        EXPECT_EQ(SchemaUpgrade::bringUpToDate(db, DatabaseTarget{}), "");
    }
    Database::close("new");
    {
        // Missing tables made for an earlier database leave its version to the upgrade.
        const QSqlDatabase old =
            Database::open("old", DatabaseTarget{"sqlite:" + folder.filePath("old.db"), QString()}, true);
        SqlStatement::execute(
            old, "CREATE TABLE tabparameter (fieldname TEXT, fieldvalue INTEGER, fieldtext TEXT, remark TEXT)");
        Schema::createLocalTables(old);
        EXPECT_EQ(SchemaVersion::read(old), 1);
    }
    Database::close("old");
}

bool isPostgres(const QSqlDatabase &db)
{
    return db.driverName() == "QPSQL";
}

// The statement that made the index, as the database keeps it; empty when there is none.
QString indexDefinition(const QSqlDatabase &db, const QString &name)
{
    // PostgreSQL keeps index definitions in pg_indexes and SQLite keeps them in sqlite_master; the
    // index name is bound rather than pasted into the SQL.
    SqlStatement select(db,
                        isPostgres(db) ? "SELECT indexdef FROM pg_indexes WHERE indexname=?"
                                       : "SELECT sql FROM sqlite_master WHERE type='index' AND name=?");
    select.bind(name).exec();
    return select.next() ? select.value(0).toString() : QString();
}

// What versions 4 and 5 left, holding an entry in the delivery history: version 4 without an index
// on its items, version 5 with the index on the items alone; neither had the program index.
void makeVersion(const QSqlDatabase &db, int version)
{
    // This drop has no IF EXISTS, so it fails unless the current schema has this index; the
    // program index is dropped only if present.
    SqlStatement::execute(db, "DROP INDEX ix_deliveryhistory_item");
    SqlStatement::execute(db, "DROP INDEX IF EXISTS ix_programinfo_delivery");
    if (version == 5)
        SqlStatement::execute(
            db,
            "CREATE INDEX ix_deliveryhistory_item ON Tab_DeliveryHistory (DI_ID, PI_CMD, PI_ID, DH_ID) "
            "WHERE DH_AckAt IS NOT NULL");
    // The recorded version, 4 or 5, is where the next bringUpToDate starts from.
    SchemaVersion::record(db, version);
    // A single history entry, which the upgrade must keep.
    SqlStatement::execute(db,
                          "INSERT INTO Tab_DeliveryHistory (DI_ID,PI_ID,PI_CMD,DH_Hash,CMDID,DH_AckAt) "
                          "VALUES (1,10,5,'h',7,'2026-12-14 07:01:00')");
}

// A new database has the indexes the fleet's status is read from: the delivery history's items with
// what each entry carried and when, and on SQLite the program columns that go into a delivery.
void expectStatusIndexes(const QSqlDatabase &db)
{
    // Matched case-insensitively because PostgreSQL folds unquoted names to lower case in
    // indexdef.
    EXPECT_TRUE(indexDefinition(db, "ix_deliveryhistory_item").contains("DH_ReceivedAt", Qt::CaseInsensitive))
        << indexDefinition(db, "ix_deliveryhistory_item").toStdString();
    // On PostgreSQL the program index is expected to be absent, so its definition reads as empty.
    EXPECT_EQ(indexDefinition(db, "ix_programinfo_delivery").contains("EndTime"), !isPostgres(db));
}

void expectUpgradedFromVersionsFourAndFive(const QSqlDatabase &db, const DatabaseTarget &target)
{
    expectStatusIndexes(db);
    for (const int version : {4, 5}) {
        SCOPED_TRACE(version);
        // History is cleared on each pass, so makeVersion's row is the only entry and a count of 1
        // shows that nothing was lost or doubled.
        SqlStatement::execute(db, "DELETE FROM Tab_DeliveryHistory");
        makeVersion(db, version);
        EXPECT_TRUE(
            SchemaUpgrade::bringUpToDate(db, target)
                .startsWith(
                    QStringLiteral("数据库结构已从版本 %1 升级到版本 %2").arg(version).arg(SchemaVersion::kCurrent)));
        EXPECT_EQ(SchemaVersion::read(db), SchemaVersion::kCurrent);
        expectStatusIndexes(db);
        EXPECT_EQ(count(db, "Tab_DeliveryHistory"), 1);
        // A second run must find the database current and return an empty message.
        EXPECT_EQ(SchemaUpgrade::bringUpToDate(db, target), "");
    }
}

TEST(SchemaVersion, VersionFourAndFiveDatabasesGetTheIndexesTheStatusIsReadFromOnSqlite)
{
    TestDatabase database;
    expectUpgradedFromVersionsFourAndFive(database.db(), Database::target());
}

TEST(SchemaVersion, VersionFourAndFiveDatabasesGetTheIndexesTheStatusIsReadFromOnPostgres)
{
    FreshPostgresDatabase database;
    if (!database.available())
        GTEST_SKIP() << "MARQUEELINK_TEST_PG_URL not set";
    const QSqlDatabase db = database.connection();
    // The new server database is empty, so the current tables are made before the older versions
    // are simulated.
    Schema::createLocalTables(db);
    expectUpgradedFromVersionsFourAndFive(db, database.target());
}

// ---- PostgreSQL: the cluster the test command starts

class PostgresVersionOne : public testing::Test
{
protected:
    // Skips without a server URL. Otherwise it creates a database named "t_" plus 12 hex digits of
    // a random UUID through an admin connection, points target at it, and fills it with version-1
    // data.
    void SetUp() override
    {
        const QString url = qEnvironmentVariable("MARQUEELINK_TEST_PG_URL");
        if (url.isEmpty())
            GTEST_SKIP() << "MARQUEELINK_TEST_PG_URL not set";
        const QString name = "t_" + QUuid::createUuid().toString(QUuid::Id128).left(12);
        {
            const QSqlDatabase admin = Database::open("pg-admin", DatabaseTarget{url, QString()});
            SqlStatement::execute(admin, "CREATE DATABASE " + name);
        }
        Database::close("pg-admin");
        target.url = url;
        // The last path segment of the URL is replaced, so a URL ending in /postgres ends in /t_
        // followed by the 12 digits.
        target.url.replace(QRegularExpression("/[^/]*$"), "/" + name);
        {
            const QSqlDatabase db = Database::open("pg-create", target);
            VersionOneDatabase::create(db);
        }
        Database::close("pg-create");
    }

    DatabaseTarget target;
};

TEST_F(PostgresVersionOne, TwoProcessesStartingAtOnceUpgradeItOnce)
{
    TempProgramFolder folder;
    QString lines[2];
    QString errors[2];
    // Each thread opens its own named connection to the same server database and upgrades it,
    // keeping either the returned message or the error text.
    auto start = [&](int i) {
        const QString name = QStringLiteral("pg-desk-%1").arg(i);
        try {
            lines[i] = SchemaUpgrade::bringUpToDate(Database::open(name, target), target);
        } catch (const AppError &e) {
            errors[i] = e.message();
        }
        Database::close(name);
    };
    std::thread first(start, 0);
    std::thread second(start, 1);
    first.join();
    second.join();

    // Neither thread may end with an error.
    EXPECT_EQ(errors[0] + errors[1], "");
    // One of them upgraded and said so; the other found it done.
    EXPECT_EQ(lines[0] + lines[1], QStringLiteral("数据库结构已从版本 1 升级到版本 %1").arg(SchemaVersion::kCurrent))
        << lines[0].toStdString() << " / " << lines[1].toStdString();
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty()); // no file backup of a server database
    {
        // A fresh connection confirms the recorded version and that program 2 got its hash exactly
        // once.
        const QSqlDatabase db = Database::open("pg-check", target);
        EXPECT_EQ(SchemaVersion::read(db), SchemaVersion::kCurrent);
        EXPECT_EQ(
            storedHash(db, 2),
            ProgramContentHash::of(VersionOneDatabase::documentArchive(2), VersionOneDatabase::pageImageArchive(2)));
    }
    Database::close("pg-check");
}

TEST_F(PostgresVersionOne, DuplicateIdsAreRefusedAndNothingChanges)
{
    {
        const QSqlDatabase db = Database::open("pg-dup", target);
        // A second group with id 1, which the version-1 data already holds, must make the server
        // upgrade refuse and change nothing.
        SqlStatement::execute(db, "INSERT INTO Tab_GroupInfo (GI_ID,GI_Name) VALUES (1,'南区')");
        EXPECT_THROW(SchemaUpgrade::bringUpToDate(db, target), SchemaRefusal);
        EXPECT_FALSE(hasHashColumn(db));
        EXPECT_EQ(SchemaVersion::read(db), 1);
    }
    Database::close("pg-dup");
}

} // namespace
