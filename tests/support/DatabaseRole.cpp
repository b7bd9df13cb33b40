/*
 * Creates a PostgreSQL role with the given attributes and grants it every right on the public
 * schema's tables and sequences. The destructor drops everything the role owns and then the role
 * itself. The name and attributes are formatted into the SQL, because identifiers cannot be bound.
 * url puts the role in as the user of a connection address, and alter and terminateSessions change
 * the role or end its sessions while it lives.
 */
#include "DatabaseRole.h"

#include "data/SqlStatement.h"

#include <QUrl>

#include <utility>

DatabaseRole::DatabaseRole(QSqlDatabase db, const QString &name, const QString &attributes)
    : m_db(std::move(db))
    , m_name(name)
{
    SqlStatement::execute(m_db, QStringLiteral("CREATE ROLE %1 %2").arg(m_name, attributes));
    // These grants cover only the tables and sequences that exist at this moment.
    SqlStatement::execute(m_db, QStringLiteral("GRANT ALL ON ALL TABLES IN SCHEMA public TO %1").arg(m_name));
    SqlStatement::execute(m_db, QStringLiteral("GRANT ALL ON ALL SEQUENCES IN SCHEMA public TO %1").arg(m_name));
}

DatabaseRole::~DatabaseRole()
{
    // DROP OWNED runs first, because a role that still owns objects or holds privileges cannot be
    // dropped.
    SqlStatement::execute(m_db, QStringLiteral("DROP OWNED BY %1").arg(m_name));
    SqlStatement::execute(m_db, QStringLiteral("DROP ROLE %1").arg(m_name));
}

QString DatabaseRole::url(const QString &databaseUrl) const
{
    QUrl url(databaseUrl);
    // Only the user name changes; the host, port, database and the rest of the address are kept.
    url.setUserName(m_name);
    return url.toString();
}

void DatabaseRole::alter(const QString &attributes) const
{
    SqlStatement::execute(m_db, QStringLiteral("ALTER ROLE %1 %2").arg(m_name, attributes));
}

void DatabaseRole::terminateSessions() const
{
    // Here the name is a value, so it can be bound, unlike the identifiers above.
    SqlStatement::execute(
        m_db, QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename=?"), {m_name});
}
