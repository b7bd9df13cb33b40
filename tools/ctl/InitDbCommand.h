#pragma once

// "init-db": creates the configured local database with its first operator, admin.
class InitDbCommand final
{
public:
    static int run();
};
