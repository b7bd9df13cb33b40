#pragma once

#include <QSqlDatabase>
#include <QStringList>

// The tables of the local database (and the program tables of the server database) for SQLite and
// PostgreSQL. Points in time are stored as text "yyyy-MM-dd hh:mm:ss", which compares in time order.
namespace Schema {

QStringList localTables();
// Creates every table and index of the local database that is missing. A database that had no
// table is then of the current version and recorded so; tables that were there already keep
// their structure until SchemaUpgrade brings them up to date. Throws DbError.
void createLocalTables(const QSqlDatabase &db);
// Drops every index on the local tables and creates the current ones; throws DbError, for example
// when a unique index meets duplicate values.
void replaceLocalIndexes(const QSqlDatabase &db);
// Creates the server copies of Tab_ProgramInfo and Tab_ProgramAttach when missing; throws DbError.
void createServerTables(const QSqlDatabase &db);
// The local tables that the database lacks (empty when the schema is complete).
QStringList missingLocalTables(const QSqlDatabase &db);

} // namespace Schema
