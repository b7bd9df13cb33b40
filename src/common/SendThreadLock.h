#pragma once

#include <QLockFile>

// The lock that keeps two processes from running send threads over the same task rows where the
// database itself cannot tell them apart: the console holds it for its whole run and marqueelinkctl
// while a command sends, serve for its whole run; a console that only produces does not take it. Its file is named by the database it guards (DatabaseTarget::sendLockFile).
class SendThreadLock final
{
public:
    explicit SendThreadLock(const QString &lockFile);

    // True when this process now holds the lock; a lock left by a process that ended is taken over.
    bool acquire();

    // What the console says when a command-line run holds the lock.
    static QString consoleRefusal();
    // What marqueelinkctl says when the console holds the lock.
    static QString commandRefusal();
    // What marqueelinkctl serve says when another sender holds the lock.
    static QString serviceRefusal();

private:
    QLockFile m_file;
};
