/*
 * Tests the date condition built for send log queries and the clearing of the log. The condition
 * bounds only the fields that are filled in and widens them to whole days. SendLogRows inserts log
 * rows directly and runs the condition text with its values bound in order.
 */
#include "browsers/sendlog/SendLog.h"

#include "TestDatabase.h"

#include "data/SqlStatement.h"

#include <gtest/gtest.h>

namespace {

TEST(SendLogCondition, BoundsOnlyTheFilledFields)
{
    struct Case
    {
        QString from;
        QString to;
        QString text;
        QVariantList values;
    };
    // A from date becomes the start of its day and a to date the last second of its day. With both
    // empty, the text and the values are empty too.
    const Case cases[] = {
        {"2026-12-13", "2026-12-19", "SendDate >= ? AND SendDate <= ?", {"2026-12-13 00:00:00", "2026-12-19 23:59:59"}},
        {"2026-12-13", "", "SendDate >= ?", {"2026-12-13 00:00:00"}},
        {"", "2026-12-19", "SendDate <= ?", {"2026-12-19 23:59:59"}},
        {"", "", "", {}},
    };
    for (const Case &c : cases) {
        const SendLogCondition condition = SendLog::dateCondition(c.from, c.to);
        EXPECT_EQ(condition.text, c.text);
        EXPECT_EQ(condition.values, c.values);
    }
}

class SendLogRows : public ::testing::Test
{
protected:
    void insert(const QString &name, const QString &sendDate)
    {
        SqlStatement::execute(m_database.db(),
                              "INSERT INTO Tab_SendLog (DI_ID, PI_ID, PI_Single, DI_Name, PI_Matter, Result, SendDate, "
                              "Remark) VALUES (1, 2, 3, ?, 'p', '成功', ?, '未上传')",
                              {name, sendDate});
    }

    QStringList namesWhere(const SendLogCondition &condition)
    {
        // The condition text is placed after WHERE, so these helpers are only given filled ranges.
        SqlStatement select(m_database.db(),
                            "SELECT DI_Name FROM Tab_SendLog WHERE " + condition.text + " ORDER BY SendDate");
        // Values are bound by position, in the order their placeholders appear in the text.
        for (const QVariant &value : condition.values)
            select.bind(value);
        select.exec();
        QStringList names;
        while (select.next())
            names << select.value(0).toString();
        return names;
    }

    TestDatabase m_database;
};

TEST_F(SendLogRows, RangeHoldsWholeDaysAtBothEnds)
{
    // Rows one second outside each end are left out, and the rows on the boundaries are kept.
    insert("before", "2026-12-12 23:59:59");
    insert("first", "2026-12-13 00:00:00");
    insert("last", "2026-12-19 23:59:59");
    insert("after", "2026-12-20 00:00:00");
    EXPECT_EQ(namesWhere(SendLog::dateCondition("2026-12-13", "2026-12-19")), QStringList({"first", "last"}));
}

TEST_F(SendLogRows, ClearDeletesEveryRow)
{
    insert("old", "2020-01-01 00:00:00");
    insert("today", "2026-12-13 10:00:00");
    SendLog::clear(m_database.db());
    // A range wide enough for any stored date shows that no row remains.
    EXPECT_TRUE(namesWhere(SendLog::dateCondition("1900-01-01", "9999-12-31")).isEmpty());
}

} // namespace
