#pragma once

class CommandLine;

// The read-only listings and the task table: "tasks", "tasks clear", "sendlog", "userlog".
class QueryCommands final
{
public:
    static int tasks(const CommandLine &line);
    static int sendLog(const CommandLine &line);
    static int userLog(const CommandLine &line);
    // Every task row, as the task list shows them.
    static void printTaskList(bool json);
};
