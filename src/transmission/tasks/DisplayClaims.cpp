#include "transmission/tasks/DisplayClaims.h"

#include "data/ConnectionLimits.h"
#include "data/SqlStatement.h"
#include "transmission/tasks/TaskWords.h"

namespace {

// The first half of every claim's key, which sets the claims of displays apart from any other
// advisory lock on the server.
constexpr int kClaimKeyClass = 0x4d4c;

bool waiting(const QVariant &submitState)
{
    return !submitState.isNull() && submitState.toString() != TaskWords::kSubmitted;
}

} // namespace

DisplayClaims::DisplayClaims(bool shared)
    : m_shared(shared)
{
}

bool DisplayClaims::mayNowSubmit(const QSqlDatabase &db, int displayId, int rid)
{
    if (!m_shared)
        return true;
    if (m_refused.contains(displayId))
        return false;
    if (m_held.contains(displayId)) {
        // A lock this session holds was taken before this statement began, so the row's state it
        // reads is the one the claim protects.
        SqlStatement check(
            db,
            QStringLiteral("SELECT (SELECT SubmitState FROM TabTasklist WHERE rid=?),"
                           "EXISTS(SELECT 1 FROM pg_locks WHERE locktype='advisory' AND "
                           "pid=pg_backend_pid() AND classid=? AND objid=? AND objsubid=2 AND granted)"));
        check.bindAll({rid, kClaimKeyClass, displayId}).exec();
        if (check.next() && check.value(1).toBool())
            return waiting(check.value(0));
        m_held.erase(displayId);
        ++m_lost;
    }
    if (!claim(db, displayId)) {
        m_refused.insert(displayId);
        return false;
    }
    m_held.insert(displayId);
    return stillWaiting(db, rid);
}

// The session's idle limit is set with the first claim, in the same statement, and only when the
// claim is granted: a connection without claims may sleep as long as its thread does.
bool DisplayClaims::claim(const QSqlDatabase &db, int displayId) const
{
    SqlStatement lock(db,
                      QStringLiteral("SELECT CASE WHEN pg_try_advisory_lock(?,?) THEN "
                                     "set_config('idle_session_timeout',?,false) IS NOT NULL ELSE false END"));
    lock.bindAll(
            {kClaimKeyClass, displayId, QStringLiteral("%1s").arg(ConnectionLimits::current().claimReleaseSeconds)})
        .exec();
    return lock.next() && lock.value(0).toBool();
}

bool DisplayClaims::stillWaiting(const QSqlDatabase &db, int rid) const
{
    SqlStatement row(db, QStringLiteral("SELECT SubmitState FROM TabTasklist WHERE rid=?"));
    row.bind(rid).exec();
    return row.next() && waiting(row.value(0));
}

void DisplayClaims::releaseAll(const QSqlDatabase &db)
{
    m_refused.clear();
    m_lost = 0;
    if (m_held.empty())
        return;
    m_held.clear();
    // The connection is this thread's own: every advisory lock on it is a claim of this thread.
    SqlStatement::execute(
        db, QStringLiteral("SELECT pg_advisory_unlock_all(),set_config('idle_session_timeout','0',false)"));
}
