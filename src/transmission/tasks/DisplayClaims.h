#pragma once

#include <QSqlDatabase>

#include <set>

// Which desk submits a display's task rows. Several desks may send from one PostgreSQL database,
// each partitioning its queues its own way: before a send thread submits a display's rows it claims
// the display with an advisory lock on its own connection and keeps it until the results of its
// pass are saved. A claim dies with its connection, so the rows of a desk that ended without saving
// them are taken over by another. A display that another desk holds is left for a later pass.
//
// A connection that holds claims is ended by the server once it has been idle for the claim time
// (ClaimReleaseSeconds): the claims of a desk that froze or lost its network are free for the
// others then, however long the server's network settings would keep its session. The check
// before each row keeps a working desk's session from that limit, and finds a claim gone with its
// connection (reset, ended by the server), so that no row is submitted on a claim that is lost.
// On SQLite only one process sends (SendThreadLock), so every claim is granted at once.
class DisplayClaims final
{
public:
    // shared: the database is one that several desks send from (PostgreSQL).
    explicit DisplayClaims(bool shared);

    // True when this thread may submit the task row now: its display is claimed on this very
    // connection (now, or earlier and still held) and the row is still waiting ("未提交"), as
    // another desk may have submitted it meanwhile. Throws DbError.
    bool mayNowSubmit(const QSqlDatabase &db, int displayId, int rid);
    bool shared() const { return m_shared; }
    // How many displays were refused since the last release: their rows wait for a later pass.
    int refusedCount() const { return static_cast<int>(m_refused.size()); }
    // How many claims were found lost with their connection since the last release.
    int lostCount() const { return m_lost; }
    // Gives up every claim of the pass, once nothing of it is left unsaved. Throws DbError.
    void releaseAll(const QSqlDatabase &db);

private:
    bool claim(const QSqlDatabase &db, int displayId) const;
    bool stillWaiting(const QSqlDatabase &db, int rid) const;

    const bool m_shared;
    std::set<int> m_held;
    std::set<int> m_refused;
    int m_lost = 0;
};
