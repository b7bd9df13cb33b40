#include "transmission/tasks/StatementBatch.h"

#include "common/AppError.h"
#include "common/ProcessState.h"
#include "data/PreparedStatements.h"
#include "data/Transaction.h"

StatementBatch::StatementBatch(Log log, Pause pause)
    : m_log(std::move(log))
    , m_pause(std::move(pause))
{
}

int StatementBatch::RunStatementBatch(const QSqlDatabase &db, const std::vector<BoundStatement> &statements) const
{
    // One commit for the whole batch: a commit per statement would cost a disk flush each.
    Transaction transaction(db, Transaction::Lock::Write);
    PreparedStatements prepared(db);
    int executed = 0;
    for (const BoundStatement &statement : statements) {
        if (runWithRetries(transaction, prepared, statement))
            ++executed;
    }
    transaction.commit();
    return executed;
}

bool StatementBatch::runWithRetries(const Transaction &transaction, PreparedStatements &prepared,
                                    const BoundStatement &statement) const
{
    QString failure;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (attempt > 0) {
            if (ProcessState::instance().shutdown.load())
                break;
            m_pause(kRetryPauseMs);
        }
        try {
            transaction.runAlone([&] { prepared.get(statement.text).bindAll(statement.values).exec(); });
            return true;
        } catch (const AppError &error) {
            failure = error.message();
        }
    }
    // The message names the statement and the driver's text, never the bound values.
    m_log(QStringLiteral("放弃保存结果:%1").arg(failure));
    return false;
}
