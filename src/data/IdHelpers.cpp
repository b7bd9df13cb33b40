/*
 * Computes new ids from a table's current values and retries an insert when a unique index refuses
 * it. Names are checked before they are put into SQL text, because they cannot be bound as
 * parameters. InsertWithNewId wraps any id function and insert, and LockProgramNumbers serialises
 * the taking of program numbers on PostgreSQL within a write transaction.
 */
#include "data/IdHelpers.h"

#include "data/DbError.h"
#include "data/SqlStatement.h"

#include <QRegularExpression>

namespace {

QString checkedIdentifier(const QString &name)
{
    // Letters, digits and underscores only, not starting with a digit, so no quote, space or
    // semicolon reaches the statement.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(name).hasMatch())
        throw DbError(QStringLiteral("无效的表名或列名：%1").arg(name));
    return name;
}

} // namespace

int NextTableId(const QSqlDatabase &db, const QString &table, const QString &column)
{
    const QString t = checkedIdentifier(table);
    const QString c = checkedIdentifier(column);
    // An empty table gives 1 without running the Max query.
    if (!SqlStatement::exists(db, QStringLiteral("select * from %1").arg(t)))
        return 1;
    SqlStatement max(db, QStringLiteral("select Max(%1)as CMax from %2").arg(c, t));
    max.exec();
    // A column holding only nulls makes Max return null, which reads as 0, so the result is again
    // 1.
    return (max.next() ? max.value(0).toInt() : 0) + 1;
}

int LowestFreeId(const QSqlDatabase &db, const QString &table, const QString &column)
{
    const QString t = checkedIdentifier(table);
    const QString c = checkedIdentifier(column);
    // Rows without a value read as 0 and must come first, as they do in SQLite; PostgreSQL sorts
    // them last unless told otherwise.
    const QString nullsFirst = db.driverName() == QLatin1String("QPSQL") ? QStringLiteral(" NULLS FIRST") : QString();
    SqlStatement scan(db, QStringLiteral("select %1 from %2 order by %1 ASC%3").arg(c, t, nullsFirst));
    scan.exec();
    if (!scan.next())
        return 1;
    // When the first value is above 1, the number just below it is returned: values 3, 5 give 2.
    int a = scan.value(0).toInt();
    if (a > 1)
        return a - 1;
    while (scan.next()) {
        const int v = scan.value(0).toInt();
        // A gap ends the scan: values 1, 2, 4 give a=1, then a=2, then 4 > 3 returns 3; without a
        // gap, 1, 2, 3 returns 4.
        if (v > a + 1)
            return a + 1;
        a = v;
    }
    return a + 1;
}

int InsertWithNewId(const std::function<int()> &nextId, const std::function<void(int id)> &insert)
{
    for (int attempt = 1;; ++attempt) {
        const int id = nextId();
        try {
            insert(id);
            return id;
        } catch (const DbError &error) {
            // Any error other than a unique violation, or a refusal on the last allowed try, goes
            // to the caller unchanged.
            if (!error.isUniqueViolation() || attempt >= kNewIdTries)
                throw;
        }
    }
}

void LockProgramNumbers(const QSqlDatabase &db)
{
    // The key pair names this lock among any other advisory lock on the server.
    constexpr int kLockClass = 0x4d4e;
    constexpr int kProgramNumbers = 1;
    // The transaction-level lock is released by the server when the transaction ends; no unlock
    // call is needed.
    if (db.driverName() == QLatin1String("QPSQL"))
        SqlStatement::execute(db, QStringLiteral("SELECT pg_advisory_xact_lock(?, ?)"), {kLockClass, kProgramNumbers});
}
