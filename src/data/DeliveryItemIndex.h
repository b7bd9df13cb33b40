#pragma once

#include <QSqlDatabase>

// The index that finds the newest entries of each item of each display in the delivery history
// (display, command, program, entry), read by the fleet's status and the history purge. One step
// of the versioned upgrade; it needs the delivery history's table.
namespace DeliveryItemIndex {

constexpr int kVersion = 5;

// Throws DbError.
void apply(const QSqlDatabase &db);

} // namespace DeliveryItemIndex
