/*
 * Bounds how long a statement on a PostgreSQL connection may run, and lets the process end every
 * statement when it stops. A background thread, started by the first add, wakes every 200 ms or
 * whenever a statement ends. For each connection whose statement has run past its bound, it sends
 * a cancel request and shuts a duplicate of the socket so that libpq's waiting read fails. Running
 * brackets a statement: its constructor starts the clock at the outermost nesting, and its
 * destructor counts down and wakes waiters. stopAll cancels whatever runs, waits up to a grace for
 * it, then shuts every socket; any connection added later is shut at once.
 */
#include "data/ConnectionWatch.h"

#include "data/PgHandle.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr auto kCheckInterval = std::chrono::milliseconds(200);

struct Watched
{
    QString name;
    // Built while the connection is open, so a cancel can still be sent after the statement's
    // thread is stuck in a read.
    std::shared_ptr<PGcancel> cancel;
    // A duplicate of libpq's socket: shutting it shuts the connection, and it cannot be another
    // file's number by the time it is used, as libpq's own may be once libpq closed it.
    int socket = -1;
    std::chrono::milliseconds bound{};
    // A nesting count: the clock in since starts only when the count rises from 0.
    int running = 0;
    SteadyClock::time_point since;
    bool shut = false;
};

// The cancel request opens a connection of its own, which may wait as long as the network lets
// it: it never holds up the thread that asks for it.
void requestCancel(const std::shared_ptr<PGcancel> &cancel)
{
    if (!cancel)
        return;
    std::thread([cancel] {
        // The error text is discarded, so each cancel is a single attempt.
        char error[256];
        PQcancel(cancel.get(), error, sizeof error);
    }).detach();
}

class Watcher final
{
public:
    static Watcher &instance()
    {
        static Watcher watcher;
        return watcher;
    }

    void add(const QString &name, const QSqlDriver *driver, PGconn *connection, std::chrono::milliseconds bound)
    {
        Watched watched;
        watched.name = name;
        // PQfreeCancel runs when the last holder lets go, whether that is the map entry or a
        // detached cancel thread.
        watched.cancel = std::shared_ptr<PGcancel>(PQgetCancel(connection), PQfreeCancel);
        // When PQsocket gives -1 the duplicate is -1 too, and shut then skips it.
        watched.socket = ::fcntl(PQsocket(connection), F_DUPFD_CLOEXEC, 0);
        watched.bound = bound;
        const std::lock_guard lock(m_mutex);
        // Reopening a connection name replaces its entry and closes the old duplicate socket.
        forget(name);
        // After stopAll, a newly added connection is shut before it is ever used.
        if (m_stopped)
            shut(watched);
        m_connections.emplace(driver, std::move(watched));
        if (!m_thread.joinable())
            m_thread = std::thread([this] { watch(); });
    }

    void remove(const QString &name)
    {
        const std::lock_guard lock(m_mutex);
        forget(name);
    }

    void begin(const QSqlDriver *driver)
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_connections.find(driver);
        if (found == m_connections.end())
            return;
        // Nested Running scopes on one driver count up; e.g. two nested statements leave running
        // at 2, and the bound is measured from the outer one's start.
        if (found->second.running++ == 0)
            found->second.since = SteadyClock::now();
    }

    void end(const QSqlDriver *driver)
    {
        {
            const std::lock_guard lock(m_mutex);
            const auto found = m_connections.find(driver);
            if (found != m_connections.end() && found->second.running > 0)
                --found->second.running;
        }
        // The notify comes after the lock is released; it wakes stopAll when it is waiting for
        // running statements to finish.
        m_changed.notify_all();
    }

    int stopAll(std::chrono::milliseconds grace)
    {
        std::unique_lock lock(m_mutex);
        m_stopped = true;
        int ended = 0;
        for (const auto &[name, watched] : m_connections)
            if (watched.running > 0 && !watched.shut) {
                requestCancel(watched.cancel);
                ++ended;
            }
        // Returns early once no unshut connection has a statement running; otherwise it returns
        // after the grace.
        m_changed.wait_for(lock, grace, [this] { return !anyRunning(); });
        // Every connection, idle or not, is shut, so later statements on them fail.
        for (auto &[name, watched] : m_connections)
            shut(watched);
        // Counts only the connections that had a statement running when the stop began.
        return ended;
    }

    bool stopping()
    {
        const std::lock_guard lock(m_mutex);
        return m_stopped;
    }

    ~Watcher()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_ending = true;
            for (auto &[name, watched] : m_connections)
                ::close(watched.socket);
            m_connections.clear();
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    Watcher() = default;

    void watch()
    {
        std::unique_lock lock(m_mutex);
        while (!m_ending) {
            // e.g. with a bound of 5 s, a statement is cancelled between 5.0 and about 5.2 s after
            // it began, because the tick is 200 ms.
            m_changed.wait_for(lock, kCheckInterval);
            const auto now = SteadyClock::now();
            for (auto &[name, watched] : m_connections)
                if (watched.running > 0 && !watched.shut && now - watched.since > watched.bound) {
                    requestCancel(watched.cancel);
                    shut(watched);
                }
        }
    }

    bool anyRunning() const
    {
        for (const auto &[name, watched] : m_connections)
            if (watched.running > 0 && !watched.shut)
                return true;
        return false;
    }

    void shut(Watched &watched)
    {
        // A socket is never shut twice, and a connection whose socket could not be duplicated is
        // never shut at all.
        if (watched.shut || watched.socket < 0)
            return;
        watched.shut = true;
        ::shutdown(watched.socket, SHUT_RDWR);
    }

    void forget(const QString &name)
    {
        const auto found = std::find_if(m_connections.begin(), m_connections.end(),
                                        [&name](const auto &entry) { return entry.second.name == name; });
        if (found == m_connections.end())
            return;
        if (found->second.socket >= 0)
            ::close(found->second.socket);
        m_connections.erase(found);
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<const QSqlDriver *, Watched> m_connections;
    std::thread m_thread;
    bool m_stopped = false;
    bool m_ending = false;
};

} // namespace

// Only PostgreSQL connections are watched: the others pass without a lock.
ConnectionWatch::Running::Running(const QSqlDriver *driver)
    : m_driver(driver != nullptr && driver->dbmsType() == QSqlDriver::PostgreSQL ? driver : nullptr)
{
    if (m_driver)
        Watcher::instance().begin(m_driver);
}

ConnectionWatch::Running::~Running()
{
    if (m_driver)
        Watcher::instance().end(m_driver);
}

void ConnectionWatch::add(const QSqlDatabase &db, std::chrono::milliseconds bound)
{
    // A database without a libpq handle is never added.
    if (PGconn *connection = pgHandle(db))
        Watcher::instance().add(db.connectionName(), db.driver(), connection, bound);
}

bool ConnectionWatch::lost(const QSqlDatabase &db)
{
    const PGconn *connection = pgHandle(db);
    // A connection without a libpq handle never counts as lost.
    return connection != nullptr && PQstatus(connection) != CONNECTION_OK;
}

void ConnectionWatch::remove(const QString &connectionName)
{
    Watcher::instance().remove(connectionName);
}

int ConnectionWatch::stopAll(std::chrono::milliseconds cancelGrace)
{
    return Watcher::instance().stopAll(cancelGrace);
}

bool ConnectionWatch::stopping()
{
    return Watcher::instance().stopping();
}
