#pragma once

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>

#include <chrono>

// Bounds every wait of a PostgreSQL connection from the client's side. The server's statement
// time-out ends a statement the server runs too long, but not one whose request or answer is lost
// in a network that holds packets without refusing them: there libpq waits without a limit. Each
// open connection is known here; a statement that runs past its bound, and every statement still
// running when the process stops, is cancelled on the server and its connection is shut, so that
// the waiting thread gets an error at once. SQLite connections are not watched.
class ConnectionWatch final
{
public:
    // How long past the server's statement time-out a statement may wait for its answer.
    static constexpr std::chrono::milliseconds kNetworkGrace{5000};

    // Marks one statement, or one wait for its rows, on the connection of the driver as running
    // for its lifetime.
    class Running final
    {
    public:
        explicit Running(const QSqlDriver *driver);
        ~Running();
        Running(const Running &) = delete;
        Running &operator=(const Running &) = delete;

    private:
        const QSqlDriver *m_driver = nullptr;
    };

    // True when the connection is a PostgreSQL one the server or the network closed: the next
    // statement fails without a round trip. Database::local() then opens a new one.
    static bool lost(const QSqlDatabase &db);

    // Called on the connection's own thread right after it opened and before it is closed; bound:
    // how long one statement may wait before its connection is shut.
    static void add(const QSqlDatabase &db, std::chrono::milliseconds bound);
    static void remove(const QString &connectionName);

    // Stops every connection: running statements get a cancel request, and once they ended, or
    // after cancelGrace at the latest, every connection is shut, so that no thread stays inside
    // libpq; connections opened later are shut at once. The number of statements it ended.
    static int stopAll(std::chrono::milliseconds cancelGrace);
    // True once stopAll() was called: no connection is opened any more.
    static bool stopping();
};
