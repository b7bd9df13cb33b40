#pragma once

#include "data/DatabaseTarget.h"

#include <QString>

// Copies of the local SQLite database for marqueelinkctl backup and restore. A PostgreSQL database
// is backed up with the server's own tools.
namespace DatabaseBackup {

// Copies the database, consistent while other processes use it, into the new file `file`, which
// only its owner may read. Throws AppError (a PostgreSQL database, an existing file) or DbError.
void backup(const DatabaseTarget &target, const QString &file);

// Puts the content of the backup `file` in place of the database, after checking that it is a
// database of this system of a version it knows. The caller makes sure that no other process uses
// the database. Throws AppError or DbError; the database is unchanged then.
void restore(const DatabaseTarget &target, const QString &file);

QString serverToolsMessage();

} // namespace DatabaseBackup
