#pragma once

class CommandLine;

// "backup FILE" and "restore FILE": copies of the local SQLite database. Neither signs in: like
// init-db they work on the database file itself, which only its owner may read.
class BackupCommands final
{
public:
    static int backup(const CommandLine &line);
    // Refused while the console or a sending marqueelinkctl holds the send lock of the database.
    static int restore(const CommandLine &line);
};
