#pragma once

class CommandLine;

// Reads the settings, opens the local database and checks the operator named by --user the way the
// login window does; throws AppError with the login window's message when the check fails.
class SignIn final
{
public:
    static void check(const CommandLine &line);
};
