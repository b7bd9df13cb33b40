#include "data/DbError.h"
#include "data/RowReader.h"
#include "data/SqlStatement.h"
#include "data/Transaction.h"

#include "FreshPostgresDatabase.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

namespace {

void createRows(const QSqlDatabase &db)
{
    SqlStatement::execute(db, QStringLiteral("CREATE TABLE ml_read (id INTEGER PRIMARY KEY, n INTEGER, label TEXT)"));
    SqlStatement::execute(db,
                          QStringLiteral("INSERT INTO ml_read (id,n,label) VALUES (1,7,'屏幕 一'),(2,NULL,NULL),"
                                         "(3,-5,''),(4,2147483647,'a''b'),(5,0,'x')"));
}

// Every kind of value comes back as QtSql would give it: numbers, texts with wide characters as
// their UTF-8 bytes, NULL as 0 and as a null text; the bound values select the rows.
void expectValuesRead(const QSqlDatabase &db)
{
    struct Expected
    {
        int id;
        int n;
        QString label;
        bool null;
    };
    const std::vector<Expected> expected{{1, 7, QStringLiteral("屏幕 一"), false},
                                         {2, 0, QString(), true},
                                         {3, -5, QString(), false},
                                         {4, 2147483647, QStringLiteral("a'b"), false}};
    RowReader rows(
        db, QStringLiteral("SELECT id,n,label,n FROM ml_read WHERE label IS NULL OR label<>? AND id<? ORDER BY id"),
        {QStringLiteral("x"), 5});
    for (const Expected &row : expected) {
        ASSERT_TRUE(rows.next()) << "row " << row.id;
        EXPECT_EQ(rows.integer(0), row.id);
        EXPECT_EQ(rows.integer(1), row.n) << "row " << row.id;
        EXPECT_EQ(rows.text(2), row.label) << "row " << row.id;
        EXPECT_EQ(rows.text(2).isNull(), row.null) << "row " << row.id;
        EXPECT_EQ(rows.bytes(2), row.label.toUtf8()) << "row " << row.id;
        EXPECT_EQ(rows.bytes(2).isNull(), row.null) << "row " << row.id;
        // A number asked for as bytes is its digits.
        if (!row.null) {
            EXPECT_EQ(rows.bytes(3), QByteArray::number(row.n)) << "row " << row.id;
        }
    }
    EXPECT_FALSE(rows.next());

    // A bound byte array is held while the rows are read, though the caller's copy is gone.
    const QString labelBytes = db.driverName() == QLatin1String("QPSQL") ? QStringLiteral("convert_to(label,'UTF8')")
                                                                         : QStringLiteral("CAST(label AS BLOB)");
    RowReader byBytes(db, QStringLiteral("SELECT id FROM ml_read WHERE %1=?").arg(labelBytes),
                      {QStringLiteral("屏幕 一").toUtf8()});
    ASSERT_TRUE(byBytes.next());
    EXPECT_EQ(byBytes.integer(0), 1);
    EXPECT_FALSE(byBytes.next());
}

// Rows written by the transaction open on the connection are read; a statement the database
// refuses, a wrong count of values and a failure while stepping are errors, not short results.
void expectTransactionAndErrors(const QSqlDatabase &db)
{
    {
        Transaction transaction(db);
        SqlStatement::execute(db, QStringLiteral("INSERT INTO ml_read (id,n,label) VALUES (6,60,'未提交')"));
        RowReader rows(db, QStringLiteral("SELECT label FROM ml_read WHERE id=?"), {6});
        ASSERT_TRUE(rows.next());
        EXPECT_EQ(rows.text(0), QStringLiteral("未提交"));
    }
    EXPECT_THROW(RowReader(db, QStringLiteral("SELECT nothing FROM ml_read")), DbError);
    EXPECT_THROW(RowReader(db, QStringLiteral("SELECT id FROM ml_read WHERE id=?"), {}), DbError);
    EXPECT_THROW(
        {
            RowReader rows(db, QStringLiteral("SELECT abs(n - 7 - 9223372036854775807 - 1) FROM ml_read WHERE id=1"));
            while (rows.next()) {}
        },
        DbError);
}

TEST(RowReader, ReadsEveryKindOfValueAndReportsErrorsOnSqlite)
{
    TestDatabase database;
    createRows(database.db());
    expectValuesRead(database.db());
    expectTransactionAndErrors(database.db());
}

TEST(RowReader, ReadsEveryKindOfValueAndReportsErrorsOnPostgres)
{
    FreshPostgresDatabase database;
    if (!database.available())
        GTEST_SKIP() << "MARQUEELINK_TEST_PG_URL not set";
    createRows(database.connection());
    expectValuesRead(database.connection());
    expectTransactionAndErrors(database.connection());
}

} // namespace
