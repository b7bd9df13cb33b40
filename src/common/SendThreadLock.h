#pragma once

#include <QLockFile>

// The program folder's lock for running send threads: the console holds it for its whole run and
// marqueelinkctl while a command sends, so the two never send from one database at the same time.
class SendThreadLock final
{
public:
    SendThreadLock();

    // True when this process now holds the lock; a lock left by a process that ended is taken over.
    bool acquire();

    // What the console says when a command-line run holds the lock.
    static QString consoleRefusal();
    // What marqueelinkctl says when the console holds the lock.
    static QString commandRefusal();

private:
    QLockFile m_file;
};
