#include "data/DbError.h"
#include "data/IdHelpers.h"
#include "data/SqlStatement.h"

#include "TestDatabase.h"

#include <QVariant>
#include <gtest/gtest.h>

namespace {

// A null QVariant stands for a row without a value, which counts as 0. PI_Single is not unique, so
// the column may hold a number twice.
struct FreeIdCase
{
    std::vector<QVariant> values;
    int expected;
};

class LowestFreeIdTest : public ::testing::TestWithParam<FreeIdCase>
{
protected:
    TestDatabase database;
};

TEST_P(LowestFreeIdTest, FindsTheLowestNumberNotHeld)
{
    for (const QVariant &v : GetParam().values)
        SqlStatement::execute(database.db(), "insert into Tab_ProgramInfo (PI_Single) values (?)", {v});
    EXPECT_EQ(LowestFreeId(database.db(), "Tab_ProgramInfo", "PI_Single"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Examples, LowestFreeIdTest,
                         ::testing::Values(FreeIdCase{{1, 2, 4}, 3}, FreeIdCase{{3, 4}, 2}, FreeIdCase{{1, 2, 3}, 4},
                                           FreeIdCase{{}, 1}, FreeIdCase{{2, 3}, 1}, FreeIdCase{{5, 7}, 4},
                                           FreeIdCase{{1, 1, 2}, 3}, FreeIdCase{{4, 1, 2}, 3},
                                           FreeIdCase{{QVariant(), 1, 2, 4}, 3}, FreeIdCase{{3, QVariant(), 4}, 1}));

class NextTableIdTest : public ::testing::Test
{
protected:
    TestDatabase database;
};

TEST_F(NextTableIdTest, EmptyTableGivesOneOtherwiseLargestPlusOne)
{
    EXPECT_EQ(NextTableId(database.db(), "Tab_DisplayInfo", "DI_ID"), 1);
    SqlStatement::execute(database.db(), "insert into Tab_DisplayInfo (DI_ID) values (7)");
    SqlStatement::execute(database.db(), "insert into Tab_DisplayInfo (DI_ID) values (3)");
    EXPECT_EQ(NextTableId(database.db(), "Tab_DisplayInfo", "DI_ID"), 8);
}

TEST_F(NextTableIdTest, RowsWithoutIdCountAsZero)
{
    SqlStatement::execute(database.db(), "insert into Tab_GroupInfo (GI_Name) values ('x')");
    EXPECT_EQ(NextTableId(database.db(), "Tab_GroupInfo", "GI_ID"), 1);
}

TEST_F(NextTableIdTest, IdentifiersThatAreNotNamesAreRefused)
{
    EXPECT_THROW(NextTableId(database.db(), "Tab_DisplayInfo; drop table x", "DI_ID"), DbError);
    EXPECT_THROW(LowestFreeId(database.db(), "Tab_ProgramInfo", "PI_ID from x--"), DbError);
}

// Another desk inserts the id this one computed: the unique index refuses the row and a new id is
// computed, a bounded number of times; other errors are not retried.
class InsertWithNewIdTest : public ::testing::Test
{
protected:
    void insertDisplay(int id) const
    {
        SqlStatement::execute(database.db(), "insert into Tab_DisplayInfo (DI_ID,DI_Name) values (?,'x')", {id});
    }
    // NextTableId, after another desk inserted the id it is about to return, the first `raced` times.
    int nextIdWithRace(int raced)
    {
        ++computed;
        const int id = NextTableId(database.db(), "Tab_DisplayInfo", "DI_ID");
        if (computed <= raced)
            insertDisplay(id);
        return id;
    }

    TestDatabase database;
    int computed = 0;
};

TEST_F(InsertWithNewIdTest, ATakenIdIsComputedAgainUntilTheRowIsInserted)
{
    insertDisplay(1);
    const int id = InsertWithNewId([this] { return nextIdWithRace(2); }, [this](int id) { insertDisplay(id); });
    EXPECT_EQ(id, 4);
    EXPECT_EQ(computed, 3);
    SqlStatement ids(database.db(), "select count(*), count(distinct DI_ID) from Tab_DisplayInfo");
    ids.exec();
    ASSERT_TRUE(ids.next());
    EXPECT_EQ(ids.value(0).toInt(), 4);
    EXPECT_EQ(ids.value(1).toInt(), 4);
}

TEST_F(InsertWithNewIdTest, GivesUpAfterItsTriesWithTheUniqueViolation)
{
    try {
        InsertWithNewId([this] { return nextIdWithRace(kNewIdTries); }, [this](int id) { insertDisplay(id); });
        ADD_FAILURE() << "no error";
    } catch (const DbError &error) {
        EXPECT_TRUE(error.isUniqueViolation()) << error.message().toStdString();
    }
    EXPECT_EQ(computed, kNewIdTries);
}

TEST_F(InsertWithNewIdTest, OtherErrorsAreNotRetried)
{
    EXPECT_THROW(InsertWithNewId([this] { return ++computed; },
                                 [this](int id) {
                                     SqlStatement::execute(database.db(), "insert into NoSuchTable values (?)", {id});
                                 }),
                 DbError);
    EXPECT_EQ(computed, 1);
}

} // namespace
