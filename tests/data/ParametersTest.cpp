#include "common/AppError.h"
#include "data/Database.h"
#include "data/Parameters.h"
#include "data/Schema.h"
#include "data/SqlStatement.h"
#include "data/Transaction.h"

#include "FreshPostgresDatabase.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

class ParametersTest : public ::testing::Test
{
protected:
    int stored()
    {
        SqlStatement s(database.db(), "select fieldvalue from tabparameter where fieldname='MaxTransNo'");
        s.exec();
        return s.next() ? s.value(0).toInt() : -1;
    }
    TestDatabase database;
};

TEST_F(ParametersTest, MissingParameterIsInsertedWithOne)
{
    EXPECT_EQ(GetParamValue(database.db(), "Other"), 1);
    SqlStatement count(database.db(),
                       "select count(*) from tabparameter where fieldname='Other' and fieldtext='' and remark=''");
    count.exec();
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.value(0).toInt(), 1);
}

TEST_F(ParametersTest, SetDoesNotCreateAMissingParameter)
{
    EXPECT_EQ(SetParamValue(database.db(), kMaxTransNo, 44), 44);
    EXPECT_EQ(stored(), -1);
}

TEST_F(ParametersTest, FirstTransactionNumberOnANewDatabaseIsTwo)
{
    EXPECT_EQ(NextTransNo(database.db()), 2);
    EXPECT_EQ(stored(), 2);
}

TEST_F(ParametersTest, CounterWrapsAfter3000)
{
    struct Case
    {
        int counter;
        int next;
        int storedAfter;
    };
    for (const Case c : {Case{2999, 3000, 3000}, Case{3000, 3001, 3001}, Case{3001, 1, 1}, Case{5000, 1, 1}}) {
        GetParamValue(database.db(), kMaxTransNo);
        SetParamValue(database.db(), kMaxTransNo, c.counter);
        EXPECT_EQ(NextTransNo(database.db()), c.next) << c.counter;
        EXPECT_EQ(stored(), c.storedAfter) << c.counter;
    }
}

TEST_F(ParametersTest, NamesWithApostrophesAreBoundNotPasted)
{
    const QString name = "it's \"quoted\"; drop table tabparameter";
    SqlStatement::execute(database.db(), "insert into tabparameter (fieldname,fieldvalue) values (?,?)", {name, 9});
    EXPECT_EQ(GetParamValue(database.db(), name), 9);
}

// Several desks take numbers at the same moment, each on a connection of its own: alone, or the way
// a producer does, in a transaction that afterwards stores the number following its rows.
struct Desks
{
    bool asProducers;
    static constexpr int kDesks = 4;
    static constexpr int kCommands = 25;
    static constexpr int kRows = 3;

    // The first number of every command, of all desks; empty when a desk failed.
    std::vector<int> takeNumbers(const DatabaseTarget &target) const
    {
        std::vector<std::vector<int>> firsts(kDesks);
        std::vector<QString> errors(kDesks);
        std::vector<std::thread> desks;
        for (int d = 0; d < kDesks; ++d)
            desks.emplace_back([&, d] {
                const QString name = QStringLiteral("desk-%1").arg(d);
                try {
                    const QSqlDatabase db = Database::open(name, target);
                    for (int c = 0; c < kCommands; ++c)
                        firsts[d].push_back(command(db));
                } catch (const AppError &error) {
                    errors[d] = error.message();
                }
                Database::close(name);
            });
        for (std::thread &desk : desks)
            desk.join();
        std::vector<int> all;
        for (int d = 0; d < kDesks; ++d) {
            EXPECT_TRUE(errors[d].isEmpty()) << errors[d].toStdString();
            all.insert(all.end(), firsts[d].begin(), firsts[d].end());
        }
        std::sort(all.begin(), all.end());
        return all;
    }

    int command(const QSqlDatabase &db) const
    {
        if (!asProducers)
            return NextTransNo(db);
        Transaction transaction(db, Transaction::Lock::Write);
        const int first = NextTransNo(db);
        SetParamValue(db, kMaxTransNo, first + kRows);
        transaction.commit();
        return first;
    }

    // Each command owns its numbers: alone one, as a producer its rows' numbers.
    void expectNoNumberShared(const std::vector<int> &firsts) const
    {
        ASSERT_EQ(firsts.size(), std::size_t(kDesks * kCommands));
        const int width = asProducers ? kRows : 1;
        for (std::size_t i = 1; i < firsts.size(); ++i)
            EXPECT_GE(firsts[i] - firsts[i - 1], width) << firsts[i];
    }
};

class ConcurrentTransNoTest : public ::testing::TestWithParam<Desks>
{
};

TEST_P(ConcurrentTransNoTest, NoNumberIsHandedToTwoDesksOnSqlite)
{
    TestDatabase database;
    GetParam().expectNoNumberShared(GetParam().takeNumbers(DatabaseTarget()));
}

TEST_P(ConcurrentTransNoTest, NoNumberIsHandedToTwoDesksOnPostgres)
{
    FreshPostgresDatabase database;
    if (!database.available())
        GTEST_SKIP() << "MARQUEELINK_TEST_PG_URL not set";
    Schema::createLocalTables(database.connection());
    GetParam().expectNoNumberShared(GetParam().takeNumbers(database.target()));
}

INSTANTIATE_TEST_SUITE_P(AloneAndAsProducers, ConcurrentTransNoTest, ::testing::Values(Desks{false}, Desks{true}));

} // namespace
