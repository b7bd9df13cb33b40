#pragma once

#include <QSqlDatabase>

#include <map>

// Which desk submits a display's task rows. Several desks may send from one PostgreSQL database,
// each partitioning its queues its own way: before a send thread submits a display's rows it claims
// the display with an advisory lock on its own connection and keeps it until the results of its
// pass are saved. A claim dies with its connection, so the rows of a desk that ended without saving
// them are taken over by another. A display that another desk holds is left for a later pass.
// On SQLite only one process sends (SendThreadLock), so every claim is granted at once.
class DisplayClaims final
{
public:
    // shared: the database is one that several desks send from (PostgreSQL).
    explicit DisplayClaims(bool shared);

    // True when this thread holds the display, claimed now or earlier in the pass. Throws DbError.
    bool claim(const QSqlDatabase &db, int displayId);
    // True while the task row is still waiting ("未提交"): another desk may have submitted it
    // between the fetch and the claim. Throws DbError.
    bool stillWaiting(const QSqlDatabase &db, int rid) const;
    // How many displays were refused since the last release: their rows wait for a later pass.
    int refusedCount() const;
    // Gives up every claim of the pass, once nothing of it is left unsaved. Throws DbError.
    void releaseAll(const QSqlDatabase &db);

private:
    const bool m_shared;
    std::map<int, bool> m_claims;
};
