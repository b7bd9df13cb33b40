#pragma once

#include "data/DatabaseTarget.h"

#include <QSqlDatabase>
#include <QString>

// A new, empty PostgreSQL database on the test server named by MARQUEELINK_TEST_PG_URL, dropped
// again at the end. Unavailable (and the test to be skipped) when that variable is not set.
class FreshPostgresDatabase final
{
public:
    FreshPostgresDatabase();
    ~FreshPostgresDatabase();
    FreshPostgresDatabase(const FreshPostgresDatabase &) = delete;
    FreshPostgresDatabase &operator=(const FreshPostgresDatabase &) = delete;

    bool available() const { return !m_name.isEmpty(); }
    DatabaseTarget target() const { return DatabaseTarget{m_url, QString()}; }
    // The test's own connection to the database, closed before it is dropped.
    QSqlDatabase connection() const;

private:
    QString m_serverUrl;
    QString m_name;
    QString m_url;
};
