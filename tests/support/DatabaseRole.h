#pragma once

#include <QSqlDatabase>
#include <QString>

// A PostgreSQL login role of its own for one test, with every right on the database's tables,
// dropped at the end: a desk or listener that can be limited or refused apart from the test's
// own connection.
class DatabaseRole final
{
public:
    // `attributes` as CREATE ROLE takes them, for example "LOGIN CONNECTION LIMIT 1".
    DatabaseRole(QSqlDatabase db, const QString &name, const QString &attributes);
    ~DatabaseRole();
    DatabaseRole(const DatabaseRole &) = delete;
    DatabaseRole &operator=(const DatabaseRole &) = delete;

    // The database address with this role as its user.
    QString url(const QString &databaseUrl) const;
    void alter(const QString &attributes) const;
    // Ends every session of the role, as a server restart would.
    void terminateSessions() const;

private:
    QSqlDatabase m_db;
    QString m_name;
};
