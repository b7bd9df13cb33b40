#include "common/TextFormat.h"
#include "data/LogRetention.h"
#include "data/SqlStatement.h"

#include "TestDatabase.h"

#include <gtest/gtest.h>

namespace {

int count(const QSqlDatabase &db, const QString &table)
{
    SqlStatement s(db, "select count(*) from " + table);
    s.exec();
    return s.next() ? s.value(0).toInt() : -1;
}

TEST(LogRetention, RowsAtTheCutOffStayAndOneSecondEarlierGo)
{
    TestDatabase database;
    const QDate today(2026, 12, 13);
    const QDateTime cut = LogRetention::cutOff(today);
    EXPECT_EQ(TextFormat::dateTime(cut), "2026-12-08 00:00:00");

    for (const QDateTime &t : {cut, cut.addSecs(-1), today.addDays(-6).startOfDay().addSecs(86399), cut.addSecs(1)}) {
        SqlStatement::execute(database.db(), "insert into Tab_SendLog (DI_ID,SendDate) values (1,?)",
                              {TextFormat::dateTime(t)});
        SqlStatement::execute(database.db(), "insert into Tab_UserLog (U_Name,UL_DateTime) values ('x',?)",
                              {TextFormat::dateTime(t)});
    }
    LogRetention::purgeOldRows(database.db(), today);
    EXPECT_EQ(count(database.db(), "Tab_SendLog"), 2);
    EXPECT_EQ(count(database.db(), "Tab_UserLog"), 2);
    SqlStatement oldest(database.db(), "select min(SendDate) from Tab_SendLog");
    oldest.exec();
    ASSERT_TRUE(oldest.next());
    EXPECT_EQ(oldest.value(0).toString(), "2026-12-08 00:00:00");
}

TEST(LogRetention, TaskRowsAreNotPurged)
{
    TestDatabase database;
    SqlStatement::execute(database.db(), "insert into TabTasklist (CMDID,SendDate) values (1,'2000-01-01 00:00:00')");
    LogRetention::purgeOldRows(database.db(), QDate(2026, 12, 13));
    EXPECT_EQ(count(database.db(), "TabTasklist"), 1);
}

} // namespace
