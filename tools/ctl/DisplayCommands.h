#pragma once

class CommandLine;
struct DisplayRecord;

// "displays" and "display add|edit|delete|import": the display register, with the editor's checks and
// messages and the tree's deletion; "display import FILE" adds a CSV or .xlsx display list.
class DisplayCommands final
{
public:
    static int list(const CommandLine &line);
    static int run(const CommandLine &line);

private:
    static int add(const CommandLine &line);
    static int edit(const CommandLine &line);
    static int remove(const CommandLine &line);
    static int importFile(const CommandLine &line);
    // Overwrites the fields the command line names.
    static void applyOptions(const CommandLine &line, DisplayRecord &record);
};
