#pragma once

class CommandLine;

// "groups" and "group add|rename|delete": the display groups, with the group window's checks and
// messages.
class GroupCommands final
{
public:
    static int list(const CommandLine &line);
    static int run(const CommandLine &line);

private:
    static int add(const CommandLine &line);
    static int rename(const CommandLine &line);
    static int remove(const CommandLine &line);
};
