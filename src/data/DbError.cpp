#include "data/DbError.h"

#include <QStringList>

DbError::Kind DbError::kindOf(const QSqlError &error)
{
    // PostgreSQL names the condition by its SQLSTATE; SQLite reports its constraint code (19, or
    // the extended 2067 for a unique index and 1555 for a primary key).
    static const QStringList uniqueCodes{QStringLiteral("23505"), QStringLiteral("2067"), QStringLiteral("1555")};
    const QString code = error.nativeErrorCode();
    if (uniqueCodes.contains(code))
        return Kind::UniqueViolation;
    if (code == QLatin1String("19") && error.databaseText().contains(QLatin1String("UNIQUE")))
        return Kind::UniqueViolation;
    return Kind::Other;
}
