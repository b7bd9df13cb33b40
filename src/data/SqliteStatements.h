#pragma once

#include <QSqlDatabase>
#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <QVariantList>

#include <map>

struct sqlite3;
struct sqlite3_stmt;

// The rows of a select run by SqliteStatements, read column by column straight from SQLite: no
// QVariant per value and no conversion of a text to UTF-16 unless a QString is asked for. Resets
// the statement when destroyed; the statements' object must outlive it.
class SqliteRows final
{
public:
    SqliteRows(sqlite3_stmt *statement, const QString &text, const QVariantList &values);
    SqliteRows(SqliteRows &&other) noexcept;
    ~SqliteRows();
    SqliteRows(const SqliteRows &) = delete;
    SqliteRows &operator=(const SqliteRows &) = delete;
    SqliteRows &operator=(SqliteRows &&) = delete;

    // Moves to the next row; false after the last one. Throws DbError.
    bool next();
    int integer(int column) const;
    // The column's bytes as stored (a text's UTF-8), valid until the next row; null for NULL.
    QByteArray bytes(int column) const;
    // The column as a text; null for NULL.
    QString text(int column) const;

private:
    sqlite3_stmt *m_statement;
    QString m_text;
    // Bytes are bound without a copy: the values stay while the statement runs.
    QVariantList m_values;
};

// Statements prepared once per text and run straight on the SQLite handle of a QtSql connection,
// inside whatever transaction it has open: for bulk inserts and large reads, where QtSql's handling
// of every value costs more than SQLite's work. Values bind as SqlStatement binds them.
class SqliteStatements final
{
public:
    // The connection must be an open QSQLITE one, and must outlive this object.
    explicit SqliteStatements(const QSqlDatabase &db);
    ~SqliteStatements();
    SqliteStatements(const SqliteStatements &) = delete;
    SqliteStatements &operator=(const SqliteStatements &) = delete;

    // Runs the statement, which returns no rows, with the values bound in order. Throws DbError.
    void execute(const QString &text, const QVariantList &values);
    // Runs the select with the values bound in order; its rows are read before this object runs
    // another statement. Throws DbError.
    SqliteRows select(const QString &text, const QVariantList &values);

private:
    sqlite3_stmt *prepared(const QString &text);
    // The statement of text, prepared, with the values bound in order.
    sqlite3_stmt *bound(const QString &text, const QVariantList &values);
    // Binds the value; a text is written to texts, which is moved on past it.
    void bind(sqlite3_stmt *statement, int index, const QVariant &value, char *&texts);

    sqlite3 *m_handle = nullptr;
    std::map<QString, sqlite3_stmt *> m_statements;
    QStringEncoder m_utf8;
    // The UTF-8 of the texts bound to the statement running.
    QByteArray m_texts;
};
