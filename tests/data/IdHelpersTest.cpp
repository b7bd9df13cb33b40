#include "data/DbError.h"
#include "data/IdHelpers.h"
#include "data/SqlStatement.h"

#include "TestDatabase.h"

#include <QVariant>
#include <gtest/gtest.h>

namespace {

// A null QVariant stands for a row without a value, which counts as 0.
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
        SqlStatement::execute(database.db(), "insert into Tab_ProgramInfo (PI_ID) values (?)", {v});
    EXPECT_EQ(LowestFreeId(database.db(), "Tab_ProgramInfo", "PI_ID"), GetParam().expected);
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

} // namespace
