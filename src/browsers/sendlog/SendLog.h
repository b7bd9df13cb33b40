#pragma once

#include "browsers/sendlog/SendLogCondition.h"

#include <QSqlDatabase>
#include <QString>

// The send log's statements: the date condition of its list and emptying the table.
namespace SendLog {

// The rows sent from the start of the from-day to the end of the to-day; an empty field sets no
// bound. The days are the fields' texts "yyyy-MM-dd".
SendLogCondition dateCondition(const QString &fromDay, const QString &toDay);
// Deletes every row of the send log; throws DbError.
void clear(const QSqlDatabase &db);
// The list's statement when no layout file gives one.
QString defaultTemplate();
// The name an export of the rows between the two days suggests: "发送日志_2026-03-01至2026-03-10.xlsx".
QString exportName(const QString &fromDay, const QString &toDay);

} // namespace SendLog
