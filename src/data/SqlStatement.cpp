#include "data/SqlStatement.h"

#include "data/ConnectionWatch.h"
#include "data/DbError.h"

#include <QSqlError>
#include <QSqlRecord>

SqlStatement::SqlStatement(const QSqlDatabase &db, const QString &text)
    : m_query(db)
    , m_text(text)

{
    m_query.setForwardOnly(true);
}

SqlStatement &SqlStatement::bind(const QVariant &value)
{
    if (!m_prepared) {
        // PostgreSQL prepares on the server: a round trip like a statement's.
        const ConnectionWatch::Running running(m_query.driver());
        if (!m_query.prepare(m_text))
            throw DbError(QStringLiteral("SQL 语句错误：%1\n%2").arg(m_text, m_query.lastError().text()));
        m_prepared = true;
    }
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        m_query.addBindValue(QStringLiteral(""));
    else
        m_query.addBindValue(value);
    return *this;
}

SqlStatement &SqlStatement::bindAll(const QVariantList &values)
{
    for (const QVariant &value : values)
        bind(value);
    return *this;
}

SqlStatement &SqlStatement::exec()
{
    // A statement without values runs unprepared: PostgreSQL cannot prepare DDL.
    m_columns.reset();
    const ConnectionWatch::Running running(m_query.driver());
    const bool ok = m_prepared ? m_query.exec() : m_query.exec(m_text);
    if (!ok)
        throw DbError(QStringLiteral("SQL 语句执行失败：%1\n%2").arg(m_text, m_query.lastError().text()),
                      DbError::kindOf(m_query.lastError()));
    return *this;
}

bool SqlStatement::next()
{
    // A forward-only PostgreSQL result comes row by row from the server.
    const ConnectionWatch::Running running(m_query.driver());
    return m_query.next();
}

QVariant SqlStatement::value(int column) const
{
    return m_query.value(column);
}

QVariant SqlStatement::value(const QString &column) const
{
    // The record is built once per execution: building it for every value costs a copy of every
    // column's description, which adds up over thousands of rows.
    if (!m_columns)
        m_columns = m_query.record();
    const int index = m_columns->indexOf(column);
    if (index < 0)
        throw DbError(QStringLiteral("结果中没有列 %1：%2").arg(column, m_text));
    return m_query.value(index);
}

int SqlStatement::intValue(const QString &column) const
{
    return value(column).toInt();
}

QString SqlStatement::textValue(const QString &column) const
{
    return value(column).toString();
}

int SqlStatement::numRowsAffected() const
{
    return m_query.numRowsAffected();
}

void SqlStatement::execute(const QSqlDatabase &db, const QString &text, const QVariantList &values)
{
    SqlStatement(db, text).bindAll(values).exec();
}

int SqlStatement::firstInteger()
{
    exec();
    const int number = next() ? integer(0) : 0;
    m_query.finish();
    return number;
}

bool SqlStatement::exists(const QSqlDatabase &db, const QString &text, const QVariantList &values)
{
    SqlStatement statement(db, text);
    return statement.bindAll(values).exec().next();
}
