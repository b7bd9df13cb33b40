#pragma once

#include <QDateTime>
#include <QSqlDatabase>

#include <vector>

// What a receive-result refresh keeps of the gateway's answer: the task rows and delivery history
// entries of the numbers received, then the history trimmed to what it still needs.
namespace ReceiptStore {

// historyDays: entries queued longer ago are dropped unless an item still needs them
// (DeliveryHistory::purge). Throws DbError.
void store(const QSqlDatabase &db, const std::vector<quint16> &numbers, const QDateTime &now, int historyDays);

} // namespace ReceiptStore
