/*
 * Tests WriteUserLog, the local computer name and address helpers, and UserLogRows against the
 * Tab_UserLog table of a fresh TestDatabase. Clock::setFixedNow pins the clock so written times
 * can be compared exactly. TearDown clears it again so later tests see the real time.
 */
#include "common/Clock.h"
#include "data/DbError.h"
#include "data/SqlStatement.h"
#include "users/UserLog.h"

#include "TestDatabase.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

namespace {

class UserLogTest : public ::testing::Test
{
protected:
    void TearDown() override { Clock::setFixedNow({}); }
    TestDatabase database;
};

TEST_F(UserLogTest, WritesOneRowPerOperationWithComputerAndTime)
{
    Clock::setFixedNow(QDateTime(QDate(2026, 3, 4), QTime(23, 59, 58)));
    struct Case
    {
        QString subject;
        QString information;
    };
    const Case cases[] = {{"", QStringLiteral("增加显示屏")},
                          {QStringLiteral("北门'屏\"1"), QStringLiteral("删除显示屏")},
                          {"", QStringLiteral("删除节目:") + "12"}};
    for (const Case &c : cases)
        WriteUserLog(c.subject, c.information);

    SqlStatement rows(database.db(), "select * from Tab_UserLog");
    rows.exec();
    for (const Case &c : cases) {
        ASSERT_TRUE(rows.next());
        EXPECT_EQ(rows.textValue("U_Name"), c.subject);
        EXPECT_EQ(rows.textValue("UL_Information"), c.information);
        // The time is stored as yyyy-MM-dd hh:mm:ss text taken from the fixed clock.
        EXPECT_EQ(rows.textValue("UL_DateTime"), "2026-03-04 23:59:58");
        EXPECT_EQ(rows.textValue("UL_Computer"), LocalComputerName());
        EXPECT_EQ(rows.textValue("UL_IP"), LocalIpAddress());
    }
    EXPECT_FALSE(rows.next());
}

TEST_F(UserLogTest, ComputerNameAndAddressAreUsable)
{
    const QString name = LocalComputerName();
    EXPECT_FALSE(name.isEmpty());
    // At most 64 bytes in the local 8-bit encoding.
    EXPECT_LE(name.toLocal8Bit().size(), 64);
    const QString address = LocalIpAddress();
    // An empty address is allowed; any other must parse as a dotted IPv4 address.
    if (!address.isEmpty()) {
        in_addr parsed{};
        EXPECT_EQ(inet_pton(AF_INET, address.toLatin1().constData(), &parsed), 1) << address.toStdString();
    }
}

TEST_F(UserLogTest, FailingInsertRaisesAndReleasesTheWriteLock)
{
    SqlStatement::execute(database.db(), "drop table Tab_UserLog");
    // With the table dropped the insert fails, and the failure surfaces as DbError.
    EXPECT_THROW(WriteUserLog("x", "y"), DbError);
    SqlStatement::execute(
        database.db(),
        "create table Tab_UserLog (U_Name TEXT, UL_IP TEXT, UL_Computer TEXT, UL_Information TEXT, UL_DateTime TEXT)");
    // A write that succeeds once the table is back shows the failed write did not leave the write
    // lock held.
    EXPECT_NO_THROW(WriteUserLog("x", "y"));
}

TEST_F(UserLogTest, AYearOfRowsIsReadWithAReportAfterEveryRow)
{
    // Four rows a day through 2025, and one on each side of the year that the range leaves out.
    QSqlDatabase db = database.db();
    // One transaction around the 1,462 inserts so they commit together.
    ASSERT_TRUE(db.transaction());
    const auto log = [&](const QDateTime &at) {
        SqlStatement::execute(db, "insert into Tab_UserLog (U_Name,UL_Information,UL_DateTime) VALUES (?,?,?)",
                              {QString(), QStringLiteral("修改显示屏"), at.toString("yyyy-MM-dd hh:mm:ss")});
    };
    const QDate first(2025, 1, 1);
    for (QDate day = first; day.year() == 2025; day = day.addDays(1))
        for (int hour : {0, 6, 12, 23})
            log(QDateTime(day, QTime(hour, 0, 1)));
    log(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)));
    log(QDateTime(QDate(2026, 1, 1), QTime(0, 0, 1)));
    ASSERT_TRUE(db.commit());

    int reports = 0;
    const QList<QStringList> rows = UserLogRows(first, QDate(2025, 12, 31), [&] { ++reports; });

    // 2025 has 365 days with four rows each; the rows one second before and after the year fall
    // outside the inclusive date range.
    EXPECT_EQ(rows.size(), 365 * 4);
    // The report callback runs once for every returned row.
    EXPECT_EQ(reports, rows.size());
    // The callback may be left out, and a one-day range returns just that day's four rows.
    EXPECT_EQ(UserLogRows(first, first).size(), 4) << "reading without a report";
}

} // namespace
