#include "data/Parameters.h"
#include "data/SqlStatement.h"

#include "TestDatabase.h"

#include <gtest/gtest.h>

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
    SqlStatement count(database.db(), "select count(*) from tabparameter where fieldname='Other' and fieldtext='' and remark=''");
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
    EXPECT_EQ(stored(), 1);
}

TEST_F(ParametersTest, CounterWrapsAfter3000)
{
    struct Case { int counter; int next; int storedAfter; };
    for (const Case c : {Case{2999, 3000, 2999}, Case{3000, 3001, 3000}, Case{3001, 1, 1}, Case{5000, 1, 1}}) {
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

} // namespace
