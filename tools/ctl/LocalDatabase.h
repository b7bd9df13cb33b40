#pragma once

#include "data/DatabaseTarget.h"

// The local database the settings file in the working directory names.
class LocalDatabase final
{
public:
    // Reads the settings and makes their database this process's local one; returns it.
    static DatabaseTarget configure();
};
