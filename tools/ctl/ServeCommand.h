#pragma once

class CommandLine;

// "serve": the sending service. Sends every waiting task row of the database until SIGTERM or
// SIGINT, logging one line per event on standard output and in the log file.
class ServeCommand final
{
public:
    static int run(const CommandLine &line);
};
