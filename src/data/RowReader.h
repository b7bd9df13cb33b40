#pragma once

#include "data/SqlStatement.h"
#include "data/SqliteStatements.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <optional>

// The rows of one select, for reads of many thousands of rows: read column by column straight from
// SQLite on SQLite connections (a text as its UTF-8 bytes, no QVariant per value), through QtSql on
// other databases. Both give the same values for the same statement.
class RowReader final
{
public:
    // Runs the select with the values bound in order. Throws DbError.
    RowReader(const QSqlDatabase &db, const QString &text, const QVariantList &values = {});

    // Moves to the next row; false after the last one. Throws DbError.
    bool next();
    int integer(int column) const;
    // The column's bytes (a text's UTF-8), valid until the next row; null for NULL.
    QByteArray bytes(int column) const;
    // Null for NULL.
    QString text(int column) const;

private:
    // Declared before the rows, which reset their statement before it is finalized.
    std::optional<SqliteStatements> m_statements;
    std::optional<SqliteRows> m_sqlite;
    std::optional<SqlStatement> m_sql;
};
