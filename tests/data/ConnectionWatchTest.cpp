// The bounds of a PostgreSQL statement: the server's statement time-out where the server answers,
// the client's own bound where the link holds every byte, and the stop of the process.
#include "data/ConnectionLimits.h"
#include "data/ConnectionWatch.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/SqlStatement.h"

#include "FreshPostgresDatabase.h"
#include "LinkProxy.h"

#include <QElapsedTimer>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <thread>

namespace {

constexpr int kStatementTimeoutMs = 1000;

class ConnectionWatchTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!database.available())
            GTEST_SKIP() << "MARQUEELINK_TEST_PG_URL not set";
        ConnectionLimits limits;
        limits.statementTimeoutMs = kStatementTimeoutMs;
        ConnectionLimits::configure(limits);
    }
    void TearDown() override { ConnectionLimits::configure(ConnectionLimits()); }

    // A connection of its own through a relay the test can freeze.
    QSqlDatabase openThrough(LinkProxy &proxy)
    {
        DatabaseTarget relayed = database.target();
        relayed.url = QString::fromStdString(proxy.relayedUrl(relayed.url.toStdString()));
        return Database::open(QStringLiteral("relayed"), relayed);
    }

    FreshPostgresDatabase database;
};

// Where the server answers, it ends the statement at the time-out; where the link holds every byte,
// the client gives up a grace later and shuts the connection, which opens anew afterwards.
TEST_F(ConnectionWatchTest, AStatementEndsWithAnErrorWithinItsBound)
{
    struct Case
    {
        const char *what;
        bool frozen;
        qint64 boundMs;
    };
    const Case cases[] = {
        {"a statement the server runs too long", false, kStatementTimeoutMs},
        {"a link that holds every byte", true, kStatementTimeoutMs + ConnectionWatch::kNetworkGrace.count()},
    };
    for (const Case &c : cases) {
        LinkProxy proxy(QUrl(database.target().url).port());
        ASSERT_TRUE(proxy.listening());
        {
            QSqlDatabase db = openThrough(proxy);
            if (c.frozen)
                proxy.freeze();
            QElapsedTimer running;
            running.start();
            EXPECT_THROW(SqlStatement::execute(db, QStringLiteral("SELECT pg_sleep(30)")), DbError) << c.what;
            std::printf("%s: ended after %lld ms (bound %lld ms)\n", c.what, static_cast<long long>(running.elapsed()),
                        static_cast<long long>(c.boundMs));
            EXPECT_GE(running.elapsed(), c.boundMs - 100) << c.what;
            EXPECT_LT(running.elapsed(), c.boundMs + 3000) << c.what;
            EXPECT_EQ(ConnectionWatch::lost(db), c.frozen)
                << c.what << ": a cancelled statement leaves the connection usable";
        }
        Database::close(QStringLiteral("relayed"));
    }
}

// The stop of the process cancels a statement that waits on a frozen link and shuts its connection
// within the grace it gives; no connection opens afterwards. Run in a process of its own, as the
// stop is for good.
TEST_F(ConnectionWatchTest, TheStopEndsAStatementOnAFrozenLinkAndOpensNoMore)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            LinkProxy proxy(QUrl(database.target().url).port());
            QSqlDatabase db = openThrough(proxy);
            proxy.freeze();
            std::promise<qint64> ended;
            std::thread statement([&db, &ended] {
                QElapsedTimer running;
                running.start();
                try {
                    SqlStatement::execute(db, QStringLiteral("SELECT 1"));
                } catch (const DbError &) {
                }
                ended.set_value(running.elapsed());
            });
            QThread::msleep(300);
            QElapsedTimer stopping;
            stopping.start();
            ConnectionWatch::stopAll(std::chrono::milliseconds(500));
            const bool endedInTime = ended.get_future().wait_for(std::chrono::seconds(2)) == std::future_status::ready;
            statement.join();
            bool refused = false;
            try {
                Database::open(QStringLiteral("after"), database.target());
            } catch (const DbError &) {
                refused = true;
            }
            std::_Exit(endedInTime && stopping.elapsed() < 1500 && refused ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
