/*
 * Builds the send log's SQL pieces: a date condition with bound values, the delete of all rows,
 * the default list statement and an export file name.
 */
#include "browsers/sendlog/SendLog.h"

#include "data/SqlStatement.h"

namespace SendLog {

SendLogCondition dateCondition(const QString &fromDay, const QString &toDay)
{
    SendLogCondition condition;
    // A from-day D becomes "SendDate >= ?" bound to "D 00:00:00", and a to-day T adds "SendDate <=
    // ?" bound to "T 23:59:59", joined by AND; two empty days give an empty text and no values.
    if (!fromDay.isEmpty()) {
        condition.text = QStringLiteral("SendDate >= ?");
        condition.values << fromDay + QStringLiteral(" 00:00:00");
    }
    if (!toDay.isEmpty()) {
        if (!condition.text.isEmpty())
            condition.text += QStringLiteral(" AND ");
        condition.text += QStringLiteral("SendDate <= ?");
        condition.values << toDay + QStringLiteral(" 23:59:59");
    }
    return condition;
}

void clear(const QSqlDatabase &db)
{
    SqlStatement::execute(db, QStringLiteral("DELETE from Tab_Sendlog"));
}

QString defaultTemplate()
{
    return QStringLiteral("SELECT $Columns FROM Tab_SendLog$Wherestr$Orderby");
}

QString exportName(const QString &fromDay, const QString &toDay)
{
    return QStringLiteral("发送日志_%1至%2.xlsx").arg(fromDay.trimmed(), toDay.trimmed());
}

} // namespace SendLog
