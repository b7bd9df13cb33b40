#pragma once

#include "data/DatabaseTarget.h"

#include <QSqlDatabase>

// Qt SQL connections belong to the thread that opened them: every thread works on a connection of
// its own to the configured local database, opened on first use and closed by closeThreadConnection().
class Database final
{
public:
    // The local database every thread of the process uses from now on.
    static void configure(const DatabaseTarget &target);
    static DatabaseTarget target();

    // This thread's connection to the local database; throws DbError when it cannot be opened
    // (for SQLite also when the file does not exist: it is never created here).
    static QSqlDatabase local();
    // Closes and forgets this thread's local connection.
    static void closeThreadConnection();
    // From now on a statement on the connection waits at most this long for another connection's
    // lock; throws DbError.
    static void limitLockWait(const QSqlDatabase &db, int milliseconds);

    // Opens a named connection to any target on this thread (the server database of the recycle
    // bin, or a new database file to be created by init-db when create is true); throws DbError.
    static QSqlDatabase open(const QString &connectionName, const DatabaseTarget &target, bool create = false);
    static void close(const QString &connectionName);
};
