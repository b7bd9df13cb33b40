/*
 * Creates a uniquely named PostgreSQL database on the server named by MARQUEELINK_TEST_PG_URL and
 * drops it again in the destructor. Each server statement goes through a short-lived admin
 * connection that is closed right after. With the variable unset, nothing is created, m_name stays
 * empty and available() is false. connection() reuses an open connection of the database's name or
 * opens one.
 */
#include "FreshPostgresDatabase.h"

#include "data/Database.h"
#include "data/SqlStatement.h"

#include <QRegularExpression>
#include <QUuid>

namespace {

const QString kAdminConnection = QStringLiteral("fresh-pg-admin");

// Database names cannot be bound; this one is made here from a UUID and holds only [a-z0-9_].
void runOnServer(const QString &serverUrl, const QString &statement)
{
    {
        // The inner scope ends this handle before the connection is closed by name.
        QSqlDatabase admin = Database::open(kAdminConnection, DatabaseTarget{serverUrl, QString()});
        SqlStatement::execute(admin, statement);
    }
    Database::close(kAdminConnection);
}

} // namespace

FreshPostgresDatabase::FreshPostgresDatabase()
    : m_serverUrl(qEnvironmentVariable("MARQUEELINK_TEST_PG_URL"))
{
    if (m_serverUrl.isEmpty())
        return;
    // "t_" followed by the first 16 hex digits of a UUID, without braces or dashes.
    const QString name = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    runOnServer(m_serverUrl, QStringLiteral("CREATE DATABASE ") + name);
    m_name = name;
    m_url = m_serverUrl;
    // Replaces the last path segment, so an address ending in "/postgres" ends in "/t_…" instead.
    m_url.replace(QRegularExpression(QStringLiteral("/[^/]*$")), QStringLiteral("/") + m_name);
}

FreshPostgresDatabase::~FreshPostgresDatabase()
{
    // The test's own connection is closed first. WITH (FORCE) then ends any other session still on
    // the database.
    Database::close(m_name);
    if (available())
        runOnServer(m_serverUrl, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
}

QSqlDatabase FreshPostgresDatabase::connection() const
{
    // Hands back the already open connection of that name instead of opening a second one.
    if (QSqlDatabase::contains(m_name))
        return QSqlDatabase::database(m_name);
    return Database::open(m_name, target());
}
