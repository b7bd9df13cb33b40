#pragma once

#include <QDate>
#include <QSqlDatabase>

// The start-up purge: send-log and operation-log rows older than today at 00:00:00 minus five days.
namespace LogRetention {

QDateTime cutOff(const QDate &today);
// Throws DbError when a statement fails.
void purgeOldRows(const QSqlDatabase &db, const QDate &today);

} // namespace LogRetention
