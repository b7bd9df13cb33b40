/*
 * Tests the recycle bin model over the local database and an optional server target. It covers
 * listing the bin, reading the server from settings, and restore and erase, which change every
 * database the bin holds. The parameterised cases run the same changes with no server and with a
 * real PostgreSQL copy; the copy's tests are skipped when its address is not set. A loopback port
 * that refuses connections shows the order of local and server steps when the server fails.
 */
#include "browsers/recycle/RecycleBin.h"

#include "FreshPostgresDatabase.h"
#include "ProgramRows.h"
#include "RefusingLoopbackPort.h"
#include "TestDatabase.h"

#include "common/Settings.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/Schema.h"

#include <gtest/gtest.h>

namespace {

const QString kRecycled = QStringLiteral("回收站");
const QString kNormal = QStringLiteral("正常");

TEST(RecycleBin, ListsTheBinInPlayOrderWithTheListedColumnsAsText)
{
    TestDatabase local;
    ProgramRows::seedRecycleBin(local.db());
    // No server target, so only the local database is read.
    RecycleBin bin(Database::target(), std::nullopt);

    const QList<RecycledProgram> programs = bin.programs();

    // Only programs 1 and 3 have the bin state. Play order 2 puts program 3 first, and every
    // value, numbers included, comes back as text in the listed column order.
    ASSERT_EQ(programs.size(), 2);
    EXPECT_EQ(programs[0].id, 3);
    EXPECT_EQ(programs[1].id, 1);
    EXPECT_EQ(programs[0].values,
              QStringList({"3", "节目'3", "2026-03-03 08:30:00", "13", "2", "2026-03-01", "2026-12-31", "是"}));
}

TEST(RecycleBin, EmptyBinListsNothing)
{
    TestDatabase local;
    ProgramRows::insertProgram(local.db(), 1, kNormal, 1);
    RecycleBin bin(Database::target(), std::nullopt);
    EXPECT_TRUE(bin.programs().isEmpty());
}

TEST(RecycleBin, ServerComesFromTheSettings)
{
    struct Case
    {
        QString url;
        bool configured;
    };
    // Blank text counts the same as an empty address: no server.
    const Case cases[] = {
        {QString(), false},
        {QStringLiteral("   "), false},
        {QStringLiteral("postgresql://sysdba@db.example:5432/lwled"), true},
    };
    // Settings are one shared instance; the saved values are put back at the end so later tests
    // see them unchanged.
    const SettingsValues saved = Settings::instance().values();
    for (const Case &c : cases) {
        SettingsValues values = saved;
        values.serverDatabaseUrl = c.url;
        values.password = QStringLiteral("secret");
        Settings::instance().setValues(values);

        const std::optional<DatabaseTarget> server = RecycleBin::configuredServer();

        ASSERT_EQ(server.has_value(), c.configured) << c.url.toStdString();
        if (server) {
            // A configured target takes the settings password and a 300-second connect timeout.
            EXPECT_EQ(server->url, c.url);
            EXPECT_EQ(server->password, QStringLiteral("secret"));
            EXPECT_EQ(server->connectTimeoutSeconds, 300);
        }
    }
    Settings::instance().setValues(saved);
}

enum class Server { None, Postgres };

// Restore and delete against the local database alone and with a real server copy.
class RecycleBinChanges : public ::testing::TestWithParam<Server>
{
protected:
    void SetUp() override
    {
        ProgramRows::seedRecycleBin(m_local.db());
        if (GetParam() == Server::None)
            return;
        // The server copy is made only for the Postgres parameter. GTEST_SKIP in SetUp stops the
        // test body when no address is available.
        m_postgres.emplace();
        if (!m_postgres->available())
            GTEST_SKIP() << "MARQUEELINK_TEST_PG_URL not set";
        // Tables are created on the fresh server copy before it is seeded with the same rows as
        // the local database.
        Schema::createServerTables(m_postgres->connection());
        ProgramRows::seedRecycleBin(m_postgres->connection());
    }

    RecycleBin makeBin() const
    {
        // Passes a server target only when one was set up.
        return RecycleBin(Database::target(), m_postgres ? std::optional(m_postgres->target()) : std::nullopt);
    }

    // The databases the bin changes: local, and the server copy when there is one.
    QList<QSqlDatabase> changed() const
    {
        // The local database is first; the server connection is added only when there is one.
        QList<QSqlDatabase> dbs{m_local.db()};
        if (m_postgres)
            dbs << m_postgres->connection();
        return dbs;
    }

    TestDatabase m_local;
    std::optional<FreshPostgresDatabase> m_postgres;
};

TEST_P(RecycleBinChanges, RestoreMarksTheProgramNormalEverywhere)
{
    RecycleBin bin = makeBin();
    // Restore changes only the state of program 3. Its links and program 1 stay, so the bin then
    // lists program 1 alone.
    bin.restore(3);
    for (const QSqlDatabase &db : changed()) {
        EXPECT_EQ(ProgramRows::state(db, 3), kNormal) << db.driverName().toStdString();
        EXPECT_EQ(ProgramRows::state(db, 1), kRecycled);
        EXPECT_EQ(ProgramRows::linkCount(db, 3), 2) << "a restored program keeps its links";
    }
    ASSERT_EQ(bin.programs().size(), 1);
    EXPECT_EQ(bin.programs()[0].id, 1);
}

TEST_P(RecycleBinChanges, EraseOfSeveralProgramsRemovesThemAndTheirLinksEverywhere)
{
    RecycleBin bin = makeBin();
    // Each erase removes one program row and its links, leaving program 2 with its two links in
    // every database.
    bin.erase(1);
    bin.erase(3);
    for (const QSqlDatabase &db : changed()) {
        for (int erased : {1, 3}) {
            EXPECT_EQ(ProgramRows::programCount(db, erased), 0) << db.driverName().toStdString();
            EXPECT_EQ(ProgramRows::linkCount(db, erased), 0) << db.driverName().toStdString();
        }
        EXPECT_EQ(ProgramRows::programCount(db, 2), 1);
        EXPECT_EQ(ProgramRows::linkCount(db, 2), 2);
    }
    EXPECT_TRUE(bin.programs().isEmpty());
}

// The name generator gives the parameterised tests the readable suffixes NoServer and Postgres.
INSTANTIATE_TEST_SUITE_P(Servers, RecycleBinChanges, ::testing::Values(Server::None, Server::Postgres),
                         [](const auto &info) { return info.param == Server::None ? "NoServer" : "Postgres"; });

// The server database is configured but refuses every connection.
class RecycleBinUnreachableServer : public ::testing::Test
{
protected:
    void SetUp() override { ProgramRows::seedRecycleBin(m_local.db()); }

    RecycleBin makeBin() const
    {
        // A server address on a port that refuses at once, with a password that the error test
        // looks for.
        DatabaseTarget server{m_port.postgresUrl(), QStringLiteral("Geheim-42")};
        return RecycleBin(Database::target(), server);
    }

    TestDatabase m_local;
    RefusingLoopbackPort m_port;
};

TEST_F(RecycleBinUnreachableServer, EraseFailsBeforeAnyLocalDelete)
{
    RecycleBin bin = makeBin();
    // erase goes to the server before any local delete, so the throw leaves program 1 and its two
    // links in place.
    EXPECT_THROW(bin.erase(1), DbError);
    EXPECT_EQ(ProgramRows::programCount(m_local.db(), 1), 1);
    EXPECT_EQ(ProgramRows::linkCount(m_local.db(), 1), 2);
}

TEST_F(RecycleBinUnreachableServer, RestoreFailsAfterTheLocalUpdate)
{
    RecycleBin bin = makeBin();
    // restore updates the local row first. Program 1 is already normal when the server step
    // throws, and program 3 is untouched.
    EXPECT_THROW(bin.restore(1), DbError);
    EXPECT_EQ(ProgramRows::state(m_local.db(), 1), kNormal);
    EXPECT_EQ(ProgramRows::state(m_local.db(), 3), kRecycled);
}

TEST_F(RecycleBinUnreachableServer, ErrorNamesNoPassword)
{
    RecycleBin bin = makeBin();
    try {
        bin.erase(1);
        FAIL() << "the server refused the connection";
    } catch (const DbError &e) {
        // The DbError text must not carry the target's password.
        EXPECT_FALSE(e.message().contains(QStringLiteral("Geheim-42")));
    }
}

} // namespace
