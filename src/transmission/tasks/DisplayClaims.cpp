#include "transmission/tasks/DisplayClaims.h"

#include "data/SqlStatement.h"
#include "transmission/tasks/TaskWords.h"

#include <algorithm>

namespace {

// The first half of every claim's key, which sets the claims of displays apart from any other
// advisory lock on the server.
constexpr int kClaimKeyClass = 0x4d4c;

} // namespace

DisplayClaims::DisplayClaims(bool shared)
    : m_shared(shared)
{
}

bool DisplayClaims::claim(const QSqlDatabase &db, int displayId)
{
    if (!m_shared)
        return true;
    const auto known = m_claims.find(displayId);
    if (known != m_claims.end())
        return known->second;
    SqlStatement lock(db, QStringLiteral("SELECT pg_try_advisory_lock(?, ?)"));
    lock.bindAll({kClaimKeyClass, displayId}).exec();
    const bool granted = lock.next() && lock.value(0).toBool();
    m_claims.emplace(displayId, granted);
    return granted;
}

bool DisplayClaims::stillWaiting(const QSqlDatabase &db, int rid) const
{
    if (!m_shared)
        return true;
    SqlStatement row(db, QStringLiteral("SELECT SubmitState FROM TabTasklist WHERE rid=?"));
    row.bind(rid).exec();
    return row.next() && row.value(0).toString() != TaskWords::kSubmitted;
}

int DisplayClaims::refusedCount() const
{
    return static_cast<int>(std::count_if(m_claims.begin(), m_claims.end(), [](const auto &claim) { return !claim.second; }));
}

void DisplayClaims::releaseAll(const QSqlDatabase &db)
{
    if (m_claims.empty())
        return;
    m_claims.clear();
    // The connection is this thread's own: every advisory lock on it is a claim of this thread.
    SqlStatement::execute(db, QStringLiteral("SELECT pg_advisory_unlock_all()"));
}
