#pragma once

#include <QSqlDatabase>

// The indexes the fleet's status is read from alone: on SQLite, the program columns that go into a
// delivery (without the program's archives, which fill a page of their own per program); on every
// database, the acknowledged entries of the delivery history by item with what they carried and
// when. One step of the versioned upgrade; it needs the delivery history's table.
namespace FleetStatusIndexes {

constexpr int kVersion = 6;

// Throws DbError.
void apply(const QSqlDatabase &db);

} // namespace FleetStatusIndexes
