#include "data/ReadSnapshot.h"

#include "data/DbError.h"
#include "data/SqlStatement.h"

ReadSnapshot::ReadSnapshot(QSqlDatabase db)
    : m_db(std::move(db))
{
    SqlStatement::execute(m_db,
                          m_db.driverName() == QLatin1String("QPSQL")
                              ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")
                              : QStringLiteral("BEGIN"));
}

ReadSnapshot::~ReadSnapshot()
{
    // Nothing was changed: the end only lets go of the snapshot, and a connection that failed
    // meanwhile has ended it already.
    try {
        SqlStatement::execute(m_db, QStringLiteral("COMMIT"));
    } catch (const DbError &) {
    }
}
