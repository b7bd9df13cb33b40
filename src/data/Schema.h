#pragma once

#include <QSqlDatabase>
#include <QStringList>

// The tables of the local database (and the program tables of the server database) for SQLite and
// PostgreSQL. Points in time are stored as text "yyyy-MM-dd hh:mm:ss", which compares in time order.
namespace Schema {

QStringList localTables();
// Creates every table of the local database that is missing; throws DbError.
void createLocalTables(const QSqlDatabase &db);
// Creates the server copies of Tab_ProgramInfo and Tab_ProgramAttach when missing; throws DbError.
void createServerTables(const QSqlDatabase &db);
// The local tables that the database lacks (empty when the schema is complete).
QStringList missingLocalTables(const QSqlDatabase &db);

} // namespace Schema
