/*
 * Tests DisplayClaims, the hold a desk's send thread must win on a display before it submits one
 * of that display's task rows, against a fresh PostgreSQL database. The fixture creates the schema
 * and opens two named connections that act as two desks, and insertTask adds a task row and
 * returns its rid. The tests check several things: a claim is exclusive, and it lasts until
 * releaseAll or until its connection ends. A claim is also lost when the server ends or idles out
 * the session, and on SQLite it is granted without a statement. A SendThreadPool defers a held
 * display's row until the other desk lets go.
 */
#include "FreshPostgresDatabase.h"
#include "GatewaySimulatorProcess.h"
#include "SendingFixture.h"

#include "data/ConnectionLimits.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/Schema.h"
#include "data/SqlStatement.h"
#include "transmission/tasks/DisplayClaims.h"
#include "transmission/sending/SendThreadPool.h"

#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// A fresh PostgreSQL database with the schema and task rows, and two connections of their own, as
// two desks' send threads have.
class SharedDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without the database URL the whole test is skipped, so first and second are never opened
        // and TearDown only closes names that were not opened.
        if (!database.available())
            GTEST_SKIP() << "MARQUEELINK_TEST_PG_URL not set";
        Schema::createLocalTables(database.connection());
        // Each name is its own server session, so claims taken on one are seen as refusals on the
        // other.
        first = Database::open(QStringLiteral("first-desk"), database.target());
        second = Database::open(QStringLiteral("second-desk"), database.target());
    }
    void TearDown() override
    {
        // The handles are emptied before Database::close so that no QSqlDatabase copy is still
        // alive when the named connection is removed.
        first = second = QSqlDatabase();
        Database::close(QStringLiteral("first-desk"));
        Database::close(QStringLiteral("second-desk"));
    }

    // Adds a row with command 248, SendState 未接收 and the given SubmitState, and returns the rid
    // the database assigns. For example, displayId 7 gives DI_GPRSNum BX-GP000007 and DI_Name 屏7.
    int insertTask(int displayId, const QString &state) const
    {
        SqlStatement insert(
            database.connection(),
            QStringLiteral("INSERT INTO TabTasklist (CMDID,DI_ID,PI_ID,PI_CMD,DI_GPRSNum,DI_Name,PI_Matter,"
                           "PI_CMDSTR,SubmitState,SendState) VALUES (?,?,0,248,?,?,'开电','开电',?,'未接收') "
                           "RETURNING rid"));
        insert
            .bindAll({displayId, displayId, QStringLiteral("BX-GP%1").arg(displayId, 6, 10, QLatin1Char('0')),
                      QStringLiteral("屏%1").arg(displayId), state})
            .exec();
        // RETURNING yields the new rid as the only row; -1 shows up only if the insert gave no row
        // back.
        return insert.next() ? insert.value(0).toInt() : -1;
    }

    FreshPostgresDatabase database;
    QSqlDatabase first;
    QSqlDatabase second;
};

TEST_F(SharedDatabase, ADisplayIsHeldByOneDeskUntilItReleasesOrItsConnectionEnds)
{
    const int onSeven = insertTask(7, QStringLiteral("未提交"));
    const int onEight = insertTask(8, QStringLiteral("未提交"));
    DisplayClaims firstDesk(true);
    DisplayClaims secondDesk(true);
    EXPECT_TRUE(firstDesk.mayNowSubmit(first, 7, onSeven));
    // Asking again for a display the desk already holds is granted and is not counted as a
    // refusal.
    EXPECT_TRUE(firstDesk.mayNowSubmit(first, 7, onSeven)) << "held already in the pass";
    // Display 7 is held on the first connection, so the second desk is refused and refusedCount
    // rises to 1. Display 8 on the next line is still free.
    EXPECT_FALSE(secondDesk.mayNowSubmit(second, 7, onSeven));
    EXPECT_TRUE(secondDesk.mayNowSubmit(second, 8, onEight));
    EXPECT_EQ(secondDesk.refusedCount(), 1);
    EXPECT_EQ(firstDesk.refusedCount(), 0);

    firstDesk.releaseAll(first);
    // A refusal is remembered: even after the first desk lets go, the second stays refused until
    // it calls releaseAll itself, which also resets refusedCount to 0.
    EXPECT_FALSE(secondDesk.mayNowSubmit(second, 7, onSeven)) << "a refusal holds for the rest of the pass";
    secondDesk.releaseAll(second);
    EXPECT_EQ(secondDesk.refusedCount(), 0);
    EXPECT_TRUE(secondDesk.mayNowSubmit(second, 7, onSeven));
    // The roles are now swapped: the second desk holds display 7 and the first is refused.
    EXPECT_FALSE(firstDesk.mayNowSubmit(first, 7, onSeven));

    // The second desk ends without releasing: its claims end with its connection, once the server
    // has seen it close.
    second = QSqlDatabase();
    // The second desk closes without releasing. The server frees its claims only once it notices
    // the closed session, so the first desk polls.
    Database::close(QStringLiteral("second-desk"));
    EXPECT_TRUE(SendingFixture::waitUntil([&] {
        // Each try calls releaseAll first, so that the refusal remembered from the previous try
        // does not answer for it.
        firstDesk.releaseAll(first);
        return firstDesk.mayNowSubmit(first, 7, onSeven);
    }));
    // Display 8, claimed by the closed desk earlier, is freed along with display 7.
    EXPECT_TRUE(firstDesk.mayNowSubmit(first, 8, onEight));
}

TEST_F(SharedDatabase, ARowMayBeSubmittedOnlyWhileStillWaiting)
{
    DisplayClaims claims(true);
    const int waiting = insertTask(3, QStringLiteral("未提交"));
    const int submitted = insertTask(3, QStringLiteral("已提交"));
    EXPECT_TRUE(claims.mayNowSubmit(first, 3, waiting)) << "claimed now";
    EXPECT_TRUE(claims.mayNowSubmit(first, 3, waiting)) << "held";
    // A row whose SubmitState is no longer 未提交 is refused even though the display is held, and
    // such a refusal is not counted in refusedCount.
    EXPECT_FALSE(claims.mayNowSubmit(first, 3, submitted));
    // A rid with no row behaves like a row that left the waiting state.
    EXPECT_FALSE(claims.mayNowSubmit(first, 3, submitted + 100)) << "a row cleared meanwhile";
    EXPECT_EQ(claims.refusedCount(), 0);
}

// The server ends the claiming session (a restart, an administrator, the idle limit): the claim is
// found gone at the next row on the connection opened again, and is claimed anew only when no other
// desk took the display meanwhile.
TEST_F(SharedDatabase, AClaimLostWithItsConnectionIsFoundBeforeTheNextRow)
{
    struct Case
    {
        const char *what;
        bool takenMeanwhile;
    };
    // The same steps run twice: once with display 6 left free after the session ends, and once
    // with the other desk taking it first.
    for (const Case c : {Case{"free again", false}, Case{"taken by the other desk", true}}) {
        const int rid = insertTask(6, QStringLiteral("未提交"));
        Database::configure(database.target());
        QSqlDatabase own = Database::local();
        DisplayClaims claims(true);
        ASSERT_TRUE(claims.mayNowSubmit(own, 6, rid)) << c.what;
        // The backend pid of own's session is looked up so the fixture's own connection can
        // terminate exactly that session. This ends the claim on the server without DisplayClaims
        // knowing.
        SqlStatement pid(own, QStringLiteral("SELECT pg_backend_pid()"));
        const int backend = pid.firstInteger();
        SqlStatement::execute(database.connection(), QStringLiteral("SELECT pg_terminate_backend(?)"), {backend});
        DisplayClaims other(true);
        if (c.takenMeanwhile) {
            // The other desk polls, because the server frees the terminated session's claim only
            // after it has processed the termination.
            EXPECT_TRUE(SendingFixture::waitUntil([&] {
                other.releaseAll(second);
                return other.mayNowSubmit(second, 6, rid);
            })) << c.what;
        }

        // The first statement on the dead session fails with DbError rather than answering false.
        EXPECT_THROW(claims.mayNowSubmit(own, 6, rid), DbError) << c.what << ": the terminated session answers nothing";
        own = QSqlDatabase();
        // The handle is dropped and Database::local is asked again; the test expects this to give
        // a working connection for the retry.
        own = Database::local();
        // The lost claim is counted once in lostCount in both cases. It is claimed again only when
        // the other desk did not take it, in which case the refusal is counted.
        EXPECT_EQ(claims.mayNowSubmit(own, 6, rid), !c.takenMeanwhile) << c.what;
        EXPECT_EQ(claims.lostCount(), 1) << c.what;
        EXPECT_EQ(claims.refusedCount(), c.takenMeanwhile ? 1 : 0) << c.what;
        // Claims, the handle and the thread connection are all dropped so the next case starts
        // with a new row and no held display.
        claims.releaseAll(own);
        other.releaseAll(second);
        own = QSqlDatabase();
        Database::closeThreadConnection();
    }
    Database::configure(DatabaseTarget());
}

// A desk that holds claims and then goes quiet (frozen, cut off) loses them to the server's idle
// limit; a connection that released its claims may stay idle.
TEST_F(SharedDatabase, TheServerEndsAnIdleSessionOnlyWhileItHoldsClaims)
{
    Database::configure(database.target());
    ConnectionLimits shortClaims;
    // A one-second claim release limit makes the server's idle cutoff short enough to observe
    // within the test.
    shortClaims.claimReleaseSeconds = 1;
    ConnectionLimits::configure(shortClaims);
    const int rid = insertTask(9, QStringLiteral("未提交"));
    QSqlDatabase own = Database::local();
    DisplayClaims claims(true);
    ASSERT_TRUE(claims.mayNowSubmit(own, 9, rid));
    claims.releaseAll(own);
    // Idling 2 s, twice the limit, after releasing must leave the session usable, because the
    // limit applies only while claims are held.
    QThread::msleep(2000);
    EXPECT_NO_THROW(SqlStatement::execute(own, QStringLiteral("SELECT 1"))) << "ended without a claim";

    ASSERT_TRUE(claims.mayNowSubmit(own, 9, rid));
    DisplayClaims other(true);
    QElapsedTimer sinceClaim;
    sinceClaim.start();
    // The other desk polls for up to 10000 ms until the idle session holding display 9 is ended
    // and its claim freed.
    EXPECT_TRUE(SendingFixture::waitUntil(
        [&] {
            other.releaseAll(second);
            return other.mayNowSubmit(second, 9, rid);
        },
        10000));
    std::printf("an idle claim was free for the other desk %lld ms after its last statement\n",
                static_cast<long long>(sinceClaim.elapsed()));
    // The claim must not be freed before roughly the 1 s limit; 900 ms leaves room for timer
    // slack.
    EXPECT_GE(sinceClaim.elapsed(), 900);
    other.releaseAll(second);
    own = QSqlDatabase();
    Database::closeThreadConnection();
    // The default target and limits are restored so later tests see the usual settings.
    Database::configure(DatabaseTarget());
    ConnectionLimits::configure(ConnectionLimits());
}

TEST(DisplayClaims, OnSqliteEveryClaimIsGrantedWithoutAStatement)
{
    // One process sends from a SQLite database: the claims never reach the (here closed) connection.
    DisplayClaims claims(false);
    // With false, a default, unopened QSqlDatabase is enough; any statement on it would fail, so
    // the grant proves none ran.
    EXPECT_TRUE(claims.mayNowSubmit(QSqlDatabase(), 4, 12));
    EXPECT_EQ(claims.refusedCount(), 0);
    EXPECT_NO_THROW(claims.releaseAll(QSqlDatabase()));
}

// A send thread whose display another desk holds leaves the row waiting, keeps trying without being
// woken again, and sends the row once the other desk lets go of the display.
TEST_F(SharedDatabase, ASendThreadSendsARowOnceTheOtherDeskLetsGoOfItsDisplay)
{
    // Display 5 needs an info row so the send thread can build its frame.
    SqlStatement::execute(
        database.connection(),
        QStringLiteral("insert into Tab_DisplayInfo (DI_ID,DI_Name,DI_IP,DI_OnTime,DI_IsNet) values (5,'屏5',"
                       "'BX-GP000005','07:00-09:30,16:30-19:00,99:99-99:99,',5)"));
    const int rid = insertTask(5, QStringLiteral("未提交"));
    DisplayClaims otherDesk(true);
    // The other desk holds display 5 before the pool starts, so the pool's first pass must be
    // refused.
    ASSERT_TRUE(otherDesk.mayNowSubmit(second, 5, rid));

    TempProgramFolder folder;
    const QString frames = folder.filePath(QStringLiteral("frames.log"));
    // The gateway simulator writes each frame it receives to frames.log, one line per frame. An
    // empty file means nothing was sent.
    GatewaySimulatorProcess gateway({QStringLiteral("--log"), frames});
    ASSERT_TRUE(gateway.started());
    SettingsValues settings;
    settings.serverPort = gateway.port();
    settings.sendWaitMs = SendingFixture::kSendWaitMs;
    settings.tcpConnTimeoutMs = 2000;
    Database::configure(database.target());
    LineCollector log;
    {
        SendThreadPool pool(
            {[&log](const QString &line) { log.add(line); }, [](int, int, int) { return DisplayData(); }, nullptr},
            [&log](const QString &line) { log.add(line); }, [&settings] { return settings; });
        pool.QueueThreadFor(5, QStringLiteral("屏5"));
        pool.StartMarkedQueues();
        const QString deferred = QStringLiteral("1个屏正由其他席位发送,稍后再试,队列:0");
        // At least two deferral lines show the thread retries on its own, since nothing wakes it
        // after the first one.
        EXPECT_TRUE(SendingFixture::waitUntil([&] { return log.count(deferred) >= 2; }))
            << qPrintable(log.lines().join('\n'));
        EXPECT_EQ(QFileInfo(frames).size(), 0) << "sent while the other desk held the display";

        // Once the other desk lets go, the row is polled until its SubmitState becomes 已提交.
        otherDesk.releaseAll(second);
        EXPECT_TRUE(SendingFixture::waitUntil([&] {
            SqlStatement state(database.connection(),
                               QStringLiteral("SELECT SubmitState FROM TabTasklist WHERE rid=?"));
            state.bind(rid).exec();
            return state.next() && state.value(0).toString() == QStringLiteral("已提交");
        })) << qPrintable(log.lines().join('\n'));
        pool.TerminateAll();
    }
    Database::closeThreadConnection();
    Database::configure(DatabaseTarget());
    QFile sent(frames);
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
    // Exactly one frame arrived, so the deferred passes sent nothing and the row was sent once.
    EXPECT_EQ(sent.readAll().count('\n'), 1);
}

} // namespace
