/*
 * Wraps one select and picks its path once, by driver name: SQLite's own statements or QtSql's
 * SqlStatement. Each accessor forwards to whichever of the two was made.
 */
#include "data/RowReader.h"

RowReader::RowReader(const QSqlDatabase &db, const QString &text, const QVariantList &values)
{
    if (db.driverName() == QLatin1String("QSQLITE")) {
        // The statements must exist before select() can hand out rows that read from them.
        m_statements.emplace(db);
        m_sqlite.emplace(m_statements->select(text, values));
    } else {
        m_sql.emplace(db, text);
        m_sql->bindAll(values).exec();
    }
}

bool RowReader::next()
{
    return m_sqlite ? m_sqlite->next() : m_sql->next();
}

int RowReader::integer(int column) const
{
    return m_sqlite ? m_sqlite->integer(column) : m_sql->integer(column);
}

QByteArray RowReader::bytes(int column) const
{
    return m_sqlite ? m_sqlite->bytes(column) : m_sql->bytes(column);
}

QString RowReader::text(int column) const
{
    return m_sqlite ? m_sqlite->text(column) : m_sql->value(column).toString();
}
