#pragma once

#include "common/AppError.h"

// A statement the database rejected, or a database that could not be opened. The message names the
// statement (never its bound values) and the driver's text.
class DbError final : public AppError
{
public:
    using AppError::AppError;
};
