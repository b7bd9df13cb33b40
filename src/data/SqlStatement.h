#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <optional>

// One SQL statement with its values bound in order ("?" placeholders); every failure throws DbError
// naming the statement. Rows are read forward only.
class SqlStatement final
{
public:
    SqlStatement(const QSqlDatabase &db, const QString &text);

    // Binds the next "?" value. A null text is bound as an empty text, never as NULL.
    SqlStatement &bind(const QVariant &value);
    // Binds the values in order.
    SqlStatement &bindAll(const QVariantList &values);
    SqlStatement &exec();

    bool next();
    QVariant value(int column) const;
    QVariant value(const QString &column) const;
    // The column as RowReader reads it.
    int integer(int column) const { return value(column).toInt(); }
    QByteArray bytes(int column) const { return value(column).toByteArray(); }
    int intValue(const QString &column) const;
    QString textValue(const QString &column) const;
    int numRowsAffected() const;
    // Runs the statement with the values bound so far and gives its first row's first column as a
    // number, 0 without a row; the statement is finished, ready to run again. Throws DbError.
    int firstInteger();
    QSqlQuery &query() { return m_query; }

    // Shorthands for statements with bound values.
    static void execute(const QSqlDatabase &db, const QString &text, const QVariantList &values = {});
    static bool exists(const QSqlDatabase &db, const QString &text, const QVariantList &values = {});

private:
    QSqlQuery m_query;
    QString m_text;
    bool m_prepared = false;
    // The columns of the current result, read on first use.
    mutable std::optional<QSqlRecord> m_columns;
};
