#pragma once

#include <QSqlDatabase>

// The index over the acknowledged entries of the delivery history by item (display, command,
// program, entry): the fleet's status and the history purge find the newest acknowledged entry of
// each item from it alone, however long the history. One step of the versioned upgrade; it needs
// the delivery history's table.
namespace DeliveryItemIndex {

constexpr int kVersion = 5;

// Throws DbError.
void apply(const QSqlDatabase &db);

} // namespace DeliveryItemIndex
