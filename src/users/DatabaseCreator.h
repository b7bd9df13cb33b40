#pragma once

#include "data/DatabaseTarget.h"

#include <QString>

// Creates a new local database: every table, and the first operator "admin" (U_Type 1) with the
// given password. An existing database that already holds operators is never touched.
namespace DatabaseCreator {

// Tables already there are brought up to date first; returns the log line of that upgrade, empty
// when there was none. Throws AppError (or DbError) with the reason when nothing was created.
QString create(const DatabaseTarget &target, const QString &adminPassword);

} // namespace DatabaseCreator
