#include "data/Transaction.h"

#include "data/ConnectionWatch.h"
#include "data/DbError.h"
#include "data/SqlStatement.h"

#include <QSqlError>
#include <QSqlQuery>

Transaction::Transaction(QSqlDatabase db, Lock lock)
    : m_db(std::move(db))
{
    const ConnectionWatch::Running running(m_db.driver());
    if (lock == Lock::Write && m_db.driverName() == QLatin1String("QSQLITE"))
        beginImmediate();
    else if (!m_db.transaction())
        throw DbError(QStringLiteral("无法开始事务：%1").arg(m_db.lastError().text()));
    m_open = true;
}

void Transaction::beginImmediate()
{
    // The driver's commit and rollback only send COMMIT and ROLLBACK, so they end this one too.
    QSqlQuery begin(m_db);
    if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
        throw DbError(QStringLiteral("无法开始事务：%1").arg(begin.lastError().text()));
}

Transaction::~Transaction()
{
    if (m_open) {
        const ConnectionWatch::Running running(m_db.driver());
        m_db.rollback();
    }
}

void Transaction::commit()
{
    m_open = false;
    const ConnectionWatch::Running running(m_db.driver());
    if (!m_db.commit()) {
        const QString error = m_db.lastError().text();
        m_db.rollback();
        throw DbError(QStringLiteral("无法提交事务：%1").arg(error));
    }
}

void Transaction::runAlone(const std::function<void()> &statement) const
{
    // SQLite undoes a failed statement by itself and keeps the transaction going; PostgreSQL
    // aborts the whole transaction unless the statement ran inside a savepoint.
    if (m_db.driverName() != QLatin1String("QPSQL")) {
        statement();
        return;
    }
    SqlStatement::execute(m_db, QStringLiteral("SAVEPOINT ml_statement"));
    try {
        statement();
    } catch (const DbError &) {
        SqlStatement::execute(m_db, QStringLiteral("ROLLBACK TO SAVEPOINT ml_statement"));
        SqlStatement::execute(m_db, QStringLiteral("RELEASE SAVEPOINT ml_statement"));
        throw;
    }
    SqlStatement::execute(m_db, QStringLiteral("RELEASE SAVEPOINT ml_statement"));
}
