#pragma once

#include "data/DatabaseTarget.h"

// The local database the settings file in the working directory names.
class LocalDatabase final
{
public:
    // Reads the settings and makes their database this process's local one; returns it.
    static DatabaseTarget configure();
    // configure(), then brings the database up to the current structure, with the upgrade's line on
    // standard error; throws AppError (SchemaRefusal for a database this program must not use).
    static DatabaseTarget open();
};
