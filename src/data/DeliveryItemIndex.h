#pragma once

#include <QSqlDatabase>

// The index over the acknowledged entries of the delivery history by item (display, command,
// program, entry), as version 5 made it; version 6 (FleetStatusIndexes) widens it to what each entry
// carried. One step of the versioned upgrade; it needs the delivery history's table.
namespace DeliveryItemIndex {

constexpr int kVersion = 5;

// Throws DbError.
void apply(const QSqlDatabase &db);

} // namespace DeliveryItemIndex
