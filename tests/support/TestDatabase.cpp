/*
 * Creates the full local schema in a fresh program folder over a temporary connection; db() then
 * returns this thread's connection.
 */
#include "TestDatabase.h"

#include "data/Database.h"
#include "data/Schema.h"

TestDatabase::TestDatabase()
{
    Database::closeThreadConnection();
    DatabaseTarget target;
    Database::configure(target);
    QSqlDatabase created = Database::open(QStringLiteral("test-create"), target, true);
    Schema::createLocalTables(created);
    // Releases the handle before its connection is closed.
    created = QSqlDatabase();
    Database::close(QStringLiteral("test-create"));
}

TestDatabase::~TestDatabase()
{
    Database::closeThreadConnection();
}

QSqlDatabase TestDatabase::db() const
{
    return Database::local();
}
