/*
 * Runs bound statements one at a time and returns how many succeeded. Each is tried up to kTries
 * times with a pause between tries. One that still fails is logged and skipped, so the rest of the
 * batch still runs.
 */
#include "transmission/sending/StatementBatch.h"

#include "common/AppError.h"
#include "common/ProcessState.h"
#include "data/SqlStatement.h"

StatementBatch::StatementBatch(Log log, Pause pause)
    : m_log(std::move(log))
    , m_pause(std::move(pause))
{
}

int StatementBatch::RunStatementBatch(const QSqlDatabase &db, const std::vector<BoundStatement> &statements) const
{
    int executed = 0;
    for (const BoundStatement &statement : statements) {
        if (runWithRetries(db, statement))
            ++executed;
    }
    return executed;
}

bool StatementBatch::runWithRetries(const QSqlDatabase &db, const BoundStatement &statement) const
{
    QString failure;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        // No pause before the first try. Before each retry the shutdown flag is checked, so an
        // exiting process gives up at once instead of waiting out the pauses.
        if (attempt > 0) {
            if (ProcessState::instance().shutdown.load())
                break;
            m_pause(kRetryPauseMs);
        }
        try {
            SqlStatement::execute(db, statement.text, statement.values);
            return true;
        } catch (const AppError &error) {
            // Only the last failure's message is kept for the log.
            failure = error.message();
        }
    }
    // The message names the statement and the driver's text, never the bound values.
    m_log(QStringLiteral("放弃保存结果:%1").arg(failure));
    return false;
}
