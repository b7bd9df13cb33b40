#pragma once

#include <QByteArray>
#include <QSqlDatabase>

// The local database as the version before recorded schema versions made it: no PI_Hash column,
// plain indexes on the ids, no "SchemaVersion" parameter. Holds two groups, two displays and two
// programs with their archive columns, and the transaction counter.
namespace VersionOneDatabase {

// Creates the tables, indexes and rows on an empty database (SQLite or PostgreSQL).
void create(const QSqlDatabase &db);

// The archive columns of program id (1 or 2) as stored.
QByteArray documentArchive(int programId);
QByteArray pageImageArchive(int programId);

} // namespace VersionOneDatabase
