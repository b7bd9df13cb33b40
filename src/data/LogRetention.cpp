/*
 * Removes send-log and operation-log rows dated before a cut-off derived from the given day.
 */
#include "data/LogRetention.h"

#include "common/TextFormat.h"
#include "data/SqlStatement.h"

namespace LogRetention {

QDateTime cutOff(const QDate &today)
{
    // The cut-off is five days before the given day, at 00:00:00.
    return today.addDays(-5).startOfDay();
}

void purgeOldRows(const QSqlDatabase &db, const QDate &today)
{
    const QString limit = TextFormat::dateTime(cutOff(today));
    // The cut-off is bound as text in the format of TextFormat::dateTime, not written into the
    // statement.
    SqlStatement::execute(db, QStringLiteral("DELETE FROM Tab_Sendlog WHERE SendDate<?"), {limit});
    SqlStatement::execute(db, QStringLiteral("DELETE FROM Tab_UserLog WHERE UL_DateTime<?"), {limit});
}

} // namespace LogRetention
