#pragma once

#include <QString>

// Which database a connection goes to: the SQLite file "marqueelink.db" in the program folder when
// the address is empty, otherwise a PostgreSQL address "postgresql://user@host:port/dbname". A
// password written into the address is used instead of the password field.
struct DatabaseTarget
{
    QString url;
    QString password;
    // How long opening a PostgreSQL connection may wait for the server.
    int connectTimeoutSeconds = 10;
    // How long a SQLite statement waits for another connection's write lock before it fails.
    int busyTimeoutMs = 10000;

    bool isSqlite() const { return url.trimmed().isEmpty() || url.startsWith(QLatin1String("sqlite:")); }
    // The SQLite file: "marqueelink.db" in the program folder, or the path after "sqlite:".
    QString sqliteFile() const;
    // The address as shown to the operator and written to logs: any password in it hidden; the
    // file for an empty address.
    QString displayUrl() const;
    // The password a PostgreSQL connection uses: the address's own, else the password field.
    QString effectivePassword() const;
    // The file of the lock that keeps senders apart (SendThreadLock). A SQLite database has no
    // claims of its own, so its senders exclude each other by the database file, whichever program
    // folders they run from. On PostgreSQL each desk claims its displays in the database; the lock
    // then only keeps two processes of one program folder from working on its Temp files at once.
    QString sendLockFile() const;
};
