#pragma once

class CommandLine;

// "programs" and "program recycle|restore|purge": the all-programs list and the recycle bin.
class ProgramCommands final
{
public:
    static int list(const CommandLine &line);
    static int run(const CommandLine &line);

private:
    static int recycle(int programId);
    static int restore(int programId);
    static int purge(int programId);
};
