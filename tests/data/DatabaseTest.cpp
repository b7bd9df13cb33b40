#include "data/Database.h"
#include "data/DbError.h"
#include "data/IdHelpers.h"
#include "data/Parameters.h"
#include "data/Schema.h"
#include "data/SqlStatement.h"
#include "data/Transaction.h"

#include "FileModes.h"
#include "LogCapture.h"
#include "TempProgramFolder.h"
#include "TestDatabase.h"

#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <QUuid>
#include <gtest/gtest.h>

#include <atomic>

namespace {

TEST(Database, MissingFileIsAnErrorAndIsNotCreated)
{
    TempProgramFolder folder;
    Database::closeThreadConnection();
    Database::configure(DatabaseTarget{});
    EXPECT_THROW(Database::local(), DbError);
    EXPECT_FALSE(QFile::exists(folder.filePath("marqueelink.db")));
}

TEST(Database, UnreadableFileIsAnError)
{
    TempProgramFolder folder;
    Database::closeThreadConnection();
    QFile junk(folder.filePath("marqueelink.db"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, '\x5a'));
    junk.close();
    Database::configure(DatabaseTarget{});
    EXPECT_THROW(
        {
            QSqlDatabase db = Database::local();
            Schema::missingLocalTables(db);
            SqlStatement::execute(db, "select * from Tab_DisplayInfo");
        },
        DbError);
    Database::closeThreadConnection();
}

TEST(Database, SchemaIsCompleteAndMissingTablesAreNamed)
{
    TestDatabase database;
    EXPECT_TRUE(Schema::missingLocalTables(database.db()).isEmpty());
    SqlStatement::execute(database.db(), "drop table Tab_UserLog");
    EXPECT_EQ(Schema::missingLocalTables(database.db()), QStringList{"Tab_UserLog"});
    EXPECT_THROW(SqlStatement::execute(database.db(), "insert into Tab_UserLog (U_Name) values ('x')"), DbError);
}

TEST(Database, EveryThreadHasItsOwnConnection)
{
    TestDatabase database;
    SqlStatement::execute(database.db(), "insert into Tab_GroupInfo (GI_ID,GI_Name) values (1,'a')");
    QString otherName;
    int otherCount = -1;
    QThread *worker = QThread::create([&] {
        QSqlDatabase db = Database::local();
        otherName = db.connectionName();
        SqlStatement s(db, "select count(*) from Tab_GroupInfo");
        s.exec();
        otherCount = s.next() ? s.value(0).toInt() : -1;
        Database::closeThreadConnection();
    });
    worker->start();
    worker->wait();
    delete worker;
    EXPECT_NE(otherName, database.db().connectionName());
    EXPECT_EQ(otherCount, 1);
}

TEST(Database, TextWithQuotesIsStoredAndFoundUnchanged)
{
    TestDatabase database;
    const QString name = "O'Brien \"西门\" '); delete from Tab_GroupInfo; --";
    SqlStatement::execute(database.db(), "insert into Tab_GroupInfo (GI_ID,GI_Name) values (1,?)", {name});
    EXPECT_TRUE(SqlStatement::exists(database.db(), "select * from Tab_GroupInfo where GI_Name=?", {name}));
    SqlStatement s(database.db(), "select GI_Name from Tab_GroupInfo");
    s.exec();
    ASSERT_TRUE(s.next());
    EXPECT_EQ(s.value(0).toString(), name);
}

TEST(Database, NullTextIsBoundAsEmptyText)
{
    TestDatabase database;
    SqlStatement::execute(database.db(), "insert into Tab_GroupInfo (GI_ID,GI_Name) values (1,?)", {QString()});
    EXPECT_TRUE(SqlStatement::exists(database.db(), "select * from Tab_GroupInfo where GI_Name=''"));
}

// Rows of an uncommitted transaction vanish; a statement run alone fails alone, also on PostgreSQL
// where a failed statement otherwise aborts the whole transaction.
void expectTransactionsLandWhole(const QSqlDatabase &db)
{
    const auto groups = [&] {
        QStringList names;
        SqlStatement select(db, "select GI_Name from Tab_GroupInfo order by GI_ID");
        select.exec();
        while (select.next())
            names.append(select.value(0).toString());
        return names;
    };
    SqlStatement::execute(db, "delete from Tab_GroupInfo");
    {
        Transaction transaction(db);
        SqlStatement::execute(db, "insert into Tab_GroupInfo (GI_ID,GI_Name) values (1,'abandoned')");
    }
    EXPECT_TRUE(groups().isEmpty());
    {
        const auto insert = [&](const QString &table, const QVariantList &values) {
            return [&db, table, values] {
                SqlStatement::execute(db, "insert into " + table + " (GI_ID,GI_Name) values (?,?)", values);
            };
        };
        Transaction transaction(db);
        transaction.runAlone(insert("Tab_GroupInfo", {1, "first"}));
        EXPECT_THROW(transaction.runAlone(insert("NoSuchTable", {1, "lost"})), DbError);
        transaction.runAlone(insert("Tab_GroupInfo", {2, "second"}));
        transaction.commit();
    }
    EXPECT_EQ(groups(), (QStringList{"first", "second"}));
}

TEST(Database, TransactionsLandWhole)
{
    TestDatabase database;
    expectTransactionsLandWhole(database.db());
}

TEST(Database, FilesAreReadableByTheirOwnerAlone)
{
    OpenFileMask mask;
    TestDatabase database; // a new file, created with every table
    const QString file = database.folder().filePath("marqueelink.db");
    SqlStatement::execute(database.db(), "insert into Tab_GroupInfo (GI_ID,GI_Name) values (1,'g')");
    for (const char *suffix : {"", "-wal", "-shm"})
        EXPECT_EQ(modeOf(file + suffix), mode_t(0600)) << suffix;
}

TEST(Database, AnOpenFileIsTightenedOnOpeningAndNamedInTheLog)
{
    OpenFileMask mask;
    TestDatabase database;
    const QString file = database.folder().filePath("marqueelink.db");
    Database::closeThreadConnection();
    QFile wal(file + "-wal");
    ASSERT_TRUE(wal.open(QIODevice::WriteOnly)); // an empty log, as a crash may leave
    wal.close();
    ASSERT_TRUE(setMode(file, 0644));
    ASSERT_TRUE(setMode(file + "-wal", 0666));

    LogCapture log;
    SqlStatement::execute(database.db(), "insert into Tab_GroupInfo (GI_ID,GI_Name) values (1,'g')");
    EXPECT_EQ(modeOf(file), mode_t(0600));
    EXPECT_EQ(modeOf(file + "-wal"), mode_t(0600));
    EXPECT_EQ(modeOf(file + "-shm"), mode_t(0600));
    EXPECT_TRUE(log.anyContains(file + " "));
    EXPECT_TRUE(log.anyContains(file + "-wal"));
}

// A transaction that reads before it writes, while another connection commits in between: a
// deferred one would fail at its first change with "database is locked"; a write transaction holds
// the lock from its start, so the other connection waits under its busy time-out instead.
TEST(Database, WriteTransactionReadsThenWritesWhileAnotherConnectionCommits)
{
    TestDatabase database;
    const QSqlDatabase db = database.db();
    SqlStatement::execute(db, "insert into Tab_GroupInfo (GI_ID,GI_Name) values (1,'first')");
    std::atomic<bool> otherStarted{false};
    QString otherError;
    QThread *other = nullptr;
    {
        Transaction transaction(db, Transaction::Lock::Write);
        SqlStatement count(db, "select count(*) from Tab_GroupInfo");
        count.exec();
        ASSERT_TRUE(count.next());
        const int before = count.value(0).toInt();
        count.query().finish();
        other = QThread::create([&] {
            otherStarted = true;
            try {
                SqlStatement::execute(Database::local(),
                                      "insert into Tab_GroupInfo (GI_ID,GI_Name) values (2,'other')");
            } catch (const DbError &error) {
                otherError = error.message();
            }
            Database::closeThreadConnection();
        });
        other->start();
        while (!otherStarted)
            QThread::msleep(1);
        QThread::msleep(200); // the other insert is now waiting for the lock
        SqlStatement::execute(db, "insert into Tab_GroupInfo (GI_ID,GI_Name) values (?,'mine')", {before + 10});
        transaction.commit();
    }
    other->wait();
    delete other;
    EXPECT_TRUE(otherError.isEmpty()) << qPrintable(otherError);
    SqlStatement names(db, "select GI_Name from Tab_GroupInfo order by GI_ID");
    names.exec();
    QStringList all;
    while (names.next())
        all.append(names.value(0).toString());
    EXPECT_EQ(all, (QStringList{"first", "other", "mine"}));
}

// The same schema and helpers on a real PostgreSQL server (started by the test command).
TEST(Database, PostgresSchemaAndHelpers)
{
    const QString url = qEnvironmentVariable("MARQUEELINK_TEST_PG_URL");
    if (url.isEmpty())
        GTEST_SKIP() << "MARQUEELINK_TEST_PG_URL not set";
    const QString dbName = "t_" + QUuid::createUuid().toString(QUuid::Id128).left(12);
    {
        QSqlDatabase admin = Database::open("pg-admin", DatabaseTarget{url, QString()});
        SqlStatement::execute(admin, "CREATE DATABASE " + dbName);
    }
    Database::close("pg-admin");
    QString dbUrl = url;
    dbUrl.replace(QRegularExpression("/[^/]*$"), "/" + dbName);
    {
        QSqlDatabase db = Database::open("pg-test", DatabaseTarget{dbUrl, QString()});
        Schema::createLocalTables(db);
        Schema::createServerTables(db);
        EXPECT_TRUE(Schema::missingLocalTables(db).isEmpty());
        EXPECT_EQ(NextTransNo(db), 2);
        for (int v : {1, 2, 4})
            SqlStatement::execute(db, "insert into Tab_ProgramInfo (PI_ID,PI_Matter) values (?,?)", {v, "it's"});
        EXPECT_EQ(LowestFreeId(db, "Tab_ProgramInfo", "PI_ID"), 3);
        // A row without a value counts as 0 and sorts first, as it does in SQLite.
        SqlStatement::execute(db, "insert into Tab_ProgramInfo (PI_Matter) values ('no id')");
        EXPECT_EQ(LowestFreeId(db, "Tab_ProgramInfo", "PI_ID"), 3);
        EXPECT_EQ(NextTableId(db, "Tab_ProgramInfo", "PI_ID"), 5);
        // Two desks inserting one id: the second learns that the index refused it.
        try {
            SqlStatement::execute(db, "insert into Tab_ProgramInfo (PI_ID) values (4)");
            ADD_FAILURE() << "a second program with id 4";
        } catch (const DbError &error) {
            EXPECT_TRUE(error.isUniqueViolation()) << error.message().toStdString();
        }
        SqlStatement::execute(db, "insert into TabTasklist (CMDID) values (5)");
        SqlStatement rid(db, "select rid from TabTasklist");
        rid.exec();
        ASSERT_TRUE(rid.next());
        EXPECT_GT(rid.value(0).toInt(), 0);
        expectTransactionsLandWhole(db);
    }
    Database::close("pg-test");
}

} // namespace

namespace {

struct AddressCase
{
    const char *url;
    const char *passwordField;
    const char *shown;
    const char *password;
};

TEST(DatabaseTargetAddress, IsShownWithoutItsPasswordWhichCountsOverThePasswordField)
{
    const TempProgramFolder folder;
    const AddressCase cases[] = {
        {"postgresql://desk:s3cret@db.example:5433/marquee", "field",
         "postgresql://desk:******@db.example:5433/marquee", "s3cret"},
        {"postgresql://desk@db.example/marquee", "field", "postgresql://desk@db.example/marquee", "field"},
        {" postgresql://desk:s3cret@db.example/marquee ", "", "postgresql://desk:******@db.example/marquee", "s3cret"},
        {"sqlite:/srv/shared/marqueelink.db", "", "sqlite:/srv/shared/marqueelink.db", ""},
    };
    for (const AddressCase &c : cases) {
        const DatabaseTarget target{c.url, c.passwordField};
        EXPECT_EQ(target.displayUrl(), c.shown) << c.url;
        EXPECT_EQ(target.effectivePassword(), c.password) << c.url;
    }
    EXPECT_EQ(DatabaseTarget{}.displayUrl(), folder.filePath("marqueelink.db"));
}

} // namespace
