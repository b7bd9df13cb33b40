#include "data/DbError.h"
#include "data/RowInserter.h"
#include "data/SqlStatement.h"

#include "FreshPostgresDatabase.h"
#include "TestDatabase.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

constexpr int kChunk = 3;

void createTable(const QSqlDatabase &db)
{
    const QString key = db.driverName() == QLatin1String("QPSQL") ? QStringLiteral("SERIAL PRIMARY KEY")
                                                                  : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    SqlStatement::execute(db, QStringLiteral("CREATE TABLE ml_rows (id %1, n INTEGER NOT NULL, label TEXT)").arg(key));
}

// "id|n|label" in the order the rows were stored.
QStringList storedRows(const QSqlDatabase &db)
{
    SqlStatement select(db, QStringLiteral("SELECT id,n,label FROM ml_rows ORDER BY id"));
    select.exec();
    QStringList rows;
    while (select.next())
        rows << QStringLiteral("%1|%2|%3")
                    .arg(select.value(0).toInt())
                    .arg(select.value(1).toInt())
                    .arg(select.value(2).toString());
    return rows;
}

// Adds count rows to a table written kChunk rows to a statement: a full chunk is written when it
// fills, the rest when flushed, each row once, in the order added, under ascending keys.
void expectChunkedInOrder(const QSqlDatabase &db)
{
    for (const int count : {0, 1, kChunk - 1, kChunk, kChunk + 1, 3 * kChunk + 2}) {
        SqlStatement::execute(db, QStringLiteral("DROP TABLE IF EXISTS ml_rows"));
        createTable(db);
        RowInserter rows(db, QStringLiteral("ml_rows"), {"n", "label"}, kChunk);
        QStringList expected;
        for (int n = 1; n <= count; ++n) {
            // A null text is stored as an empty one, never as NULL.
            const QString label = n % 2 == 0 ? QString() : QStringLiteral("行'%1").arg(n);
            rows.add({n * 10, label});
            expected << QStringLiteral("%1|%2|%3").arg(n).arg(n * 10).arg(label);
            EXPECT_EQ(storedRows(db), expected.mid(0, n / kChunk * kChunk)) << count << " rows, after row " << n;
        }
        rows.flush();
        EXPECT_TRUE(rows.isEmpty());
        EXPECT_EQ(storedRows(db), expected) << count << " rows";
        SqlStatement nulls(db, QStringLiteral("SELECT COUNT(*) FROM ml_rows WHERE label IS NULL"));
        nulls.exec();
        ASSERT_TRUE(nulls.next());
        EXPECT_EQ(nulls.value(0).toInt(), 0);
    }
}

// A row whose values do not match the columns is refused at once. A chunk the database refuses is
// an error where it is written: none of its rows is stored, and none is kept for a second attempt.
void expectErrorsReported(const QSqlDatabase &db)
{
    SqlStatement::execute(db, QStringLiteral("DROP TABLE IF EXISTS ml_rows"));
    createTable(db);
    RowInserter rows(db, QStringLiteral("ml_rows"), {"n", "label"}, kChunk);
    EXPECT_THROW(rows.add({1}), DbError);
    EXPECT_THROW(rows.add({1, QStringLiteral("a"), 2}), DbError);
    EXPECT_TRUE(rows.isEmpty());
    rows.add({1, QStringLiteral("a")});
    rows.add({QVariant(QMetaType(QMetaType::Int)), QStringLiteral("refused: n is NULL")});
    try {
        rows.add({3, QStringLiteral("c")});
        ADD_FAILURE() << "the chunk with a NULL n was stored";
    } catch (const DbError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("INSERT INTO ml_rows (n,label) VALUES (?,?) (3 行)")))
            << error.message().toStdString();
    }
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_TRUE(storedRows(db).isEmpty());
    rows.add({4, QStringLiteral("d")});
    rows.flush();
    EXPECT_EQ(storedRows(db).size(), 1);
    EXPECT_TRUE(storedRows(db).front().endsWith(QStringLiteral("|4|d")));
}

TEST(RowInserter, StatementHoldsOneGroupOfPlaceholdersPerRow)
{
    EXPECT_EQ(RowInserter::statementText(QStringLiteral("t"), {"a"}, 1),
              QStringLiteral("INSERT INTO t (a) VALUES (?)"));
    EXPECT_EQ(RowInserter::statementText(QStringLiteral("t"), {"a", "b", "c"}, 2),
              QStringLiteral("INSERT INTO t (a,b,c) VALUES (?,?,?),(?,?,?)"));
}

TEST(RowInserter, WritesRowsChunkByChunkInOrderAndReportsRefusedChunksOnSqlite)
{
    TestDatabase database;
    expectChunkedInOrder(database.db());
    expectErrorsReported(database.db());
}

TEST(RowInserter, WritesRowsChunkByChunkInOrderAndReportsRefusedChunksOnPostgres)
{
    FreshPostgresDatabase database;
    if (!database.available())
        GTEST_SKIP() << "MARQUEELINK_TEST_PG_URL not set";
    expectChunkedInOrder(database.connection());
    expectErrorsReported(database.connection());
}

} // namespace
