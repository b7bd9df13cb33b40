#pragma once

#include "transmission/tasks/BoundStatement.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

class PreparedStatements;
class Transaction;
#include <vector>

// Executes result statements in order on the calling thread's connection, in one transaction. A
// failing statement is tried again a bounded number of times with a pause before each retry; a
// statement that still fails, or that the shutdown flag cut short, is given up with a log line and
// the next one follows.
class StatementBatch final
{
public:
    using Log = std::function<void(const QString &line)>;
    using Pause = std::function<void(int milliseconds)>;

    static constexpr int kTries = 10;
    static constexpr int kRetryPauseMs = 100;

    StatementBatch(Log log, Pause pause);

    // The number of statements executed. Throws DbError when the transaction cannot begin or be
    // committed: then none of them took effect.
    int RunStatementBatch(const QSqlDatabase &db, const std::vector<BoundStatement> &statements) const;

private:
    bool runWithRetries(const Transaction &transaction, PreparedStatements &prepared,
                        const BoundStatement &statement) const;

    Log m_log;
    Pause m_pause;
};
