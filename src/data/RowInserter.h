#pragma once

#include "data/PreparedStatements.h"
#include "data/SqliteStatements.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

// Inserts rows into one table several to a statement, for work that writes thousands of rows in
// one transaction: a statement costs its binding and execution whatever its row count. Rows are
// held until a chunk is full; whoever reads the table or commits calls flush() first.
class RowInserter final
{
public:
    // Keeps a statement's values far below every driver's limit on bound values.
    static constexpr int kChunkRows = 64;

    RowInserter(QSqlDatabase db, QString table, QStringList columns, int chunkRows = kChunkRows);
    ~RowInserter();
    RowInserter(const RowInserter &) = delete;
    RowInserter &operator=(const RowInserter &) = delete;

    // Adds one row, one value per column in their order; writes a full chunk. Throws DbError.
    void add(const QVariantList &values);
    // Writes the rows held, in the order they were added. Throws DbError.
    void flush();
    bool isEmpty() const { return m_pending.isEmpty(); }

    // INSERT INTO table (columns) VALUES with rows groups of "?" placeholders.
    static QString statementText(const QString &table, const QStringList &columns, int rows);

private:
    // SQLite connections bypass QtSql's handling of each bound value; other drivers go through it.
    std::optional<SqliteStatements> m_sqlite;
    PreparedStatements m_statements;
    QString m_table;
    QStringList m_columns;
    int m_chunkRows;
    QVariantList m_pending;
};
