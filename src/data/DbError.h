#pragma once

#include "common/AppError.h"

#include <QSqlError>

// A statement the database rejected, or a database that could not be opened. The message names the
// statement (never its bound values) and the driver's text.
class DbError final : public AppError
{
public:
    enum class Kind { Other, UniqueViolation };

    explicit DbError(const QString &message, Kind kind = Kind::Other)
        : AppError(message)
        , m_kind(kind)
    {
    }

    // The kind of a driver's error: a row that a unique index refused, or anything else.
    static Kind kindOf(const QSqlError &error);

    // Another writer took the value a unique index protects: the caller may pick a new one.
    bool isUniqueViolation() const { return m_kind == Kind::UniqueViolation; }

private:
    Kind m_kind;
};
