#pragma once

#include "common/AppError.h"

// A call whose options do not fit together, found once the command runs: answered like any other
// usage error, with the usage and its own exit status.
class UsageError final : public AppError
{
public:
    using AppError::AppError;
};
