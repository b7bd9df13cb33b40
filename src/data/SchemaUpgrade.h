#pragma once

#include "common/AppError.h"
#include "data/DatabaseTarget.h"

#include <QSqlDatabase>
#include <QString>

// A local database this program must not use or cannot upgrade: made by a newer program, or
// holding what the current structure forbids. Nothing was changed.
class SchemaRefusal final : public AppError
{
public:
    using AppError::AppError;
};

// Brings the local database to the current structure at start, in place: a database of an earlier
// version is first copied beside itself (SQLite), then changed in one transaction that waits for
// any other process doing the same; a database of a newer version is refused.
namespace SchemaUpgrade {

// The log line telling what was done, empty when the database was already current. Throws
// SchemaRefusal, or DbError when a statement or the backup fails (nothing is changed then).
QString bringUpToDate(const QSqlDatabase &db, const DatabaseTarget &target);

QString newerVersionMessage(int version);

} // namespace SchemaUpgrade
