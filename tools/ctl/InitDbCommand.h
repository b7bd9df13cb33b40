#pragma once

// "init-db [--demo]": creates the configured local database with its first operator, admin, and
// with --demo the demo register (DemoRegister) unless MARQUEELINK_DEMO=0.
class InitDbCommand final
{
public:
    static int run(bool demo);
};
