#pragma once

#include <QSqlDatabase>

// The version of the local database's structure, kept as the parameter "SchemaVersion" in
// tabparameter. Databases made before versions were recorded have no such row: version 1.
namespace SchemaVersion {

// 2: the content hash PI_Hash of Tab_ProgramInfo and unique program, display and group ids.
// 3: on PostgreSQL, triggers announcing changes of the shared tables (ChangeAnnouncements).
// 4: the delivery history (FleetSchemaStep).
// 5: an index on the delivery history's acknowledged entries by item, which version 6 replaces.
// 6: the indexes the fleet's status is read from alone (FleetStatusIndexes).
constexpr int kCurrent = 6;

// Throws DbError.
int read(const QSqlDatabase &db);
// Writes the version, adding the row when missing; throws DbError.
void record(const QSqlDatabase &db, int version);

} // namespace SchemaVersion
