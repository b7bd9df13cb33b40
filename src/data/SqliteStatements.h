#pragma once

#include <QSqlDatabase>
#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <QVariantList>

#include <map>

struct sqlite3;
struct sqlite3_stmt;

// Statements prepared once per text and run straight on the SQLite handle of a QtSql connection,
// inside whatever transaction it has open: for bulk inserts, where QtSql's handling of every bound
// value costs more than SQLite's work. Values bind as SqlStatement binds them.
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

private:
    sqlite3_stmt *prepared(const QString &text);
    // Binds the value; a text is written to texts, which is moved on past it.
    void bind(sqlite3_stmt *statement, int index, const QVariant &value, char *&texts);
    [[noreturn]] static void fail(const QString &text, int code, const QString &message);

    sqlite3 *m_handle = nullptr;
    std::map<QString, sqlite3_stmt *> m_statements;
    QStringEncoder m_utf8;
    // The UTF-8 of the texts bound to the statement running.
    QByteArray m_texts;
};
