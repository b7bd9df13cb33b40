#pragma once

#include <QString>

#include <cstdio>
#include <functional>

class RotatingLogFile;

// marqueelinkctl's log lines: every line of a sending command, the send threads' included, goes to
// the rotating file "marqueelinkctl.log" in the program folder and, where the command shows its
// progress, to a stream, one whole line at a time, flushed at once (a journal reads it line by line).
class CtlLog final
{
public:
    using Line = std::function<void(const QString &line)>;

    // The file log alone, or the file log with an echo on the stream. Callable from any thread.
    static Line toFile();
    static Line toFileAnd(std::FILE *echo);
    // The next line opens the file at its name again (after logrotate moved it away).
    static void reopen();

private:
    // Opened on first use, after the settings were read; a write failure is told on standard error.
    static RotatingLogFile &file();
};
