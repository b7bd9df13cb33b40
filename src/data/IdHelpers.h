#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>

// Ids computed from a table's contents at the moment of insertion (the tables keep no counters).
// Table and column names are the system's own identifiers; anything else is refused.

// Largest id + 1, or 1 for an empty table.
int NextTableId(const QSqlDatabase &db, const QString &table, const QString &column);
// The lowest number the column does not hold, scanning its values in ascending order.
int LowestFreeId(const QSqlDatabase &db, const QString &table, const QString &column);

// Several desks may compute the same next id at once; a unique index lets only one of them insert
// it. Computes an id with nextId and inserts the row with insert(id); when a unique index refuses
// the row, computes a new id and tries again, at most kNewIdTries times in all. Returns the id of the
// inserted row; throws the last DbError when every try was refused or any other error occurred.
inline constexpr int kNewIdTries = 5;
int InsertWithNewId(const std::function<int()> &nextId, const std::function<void(int id)> &insert);

// Within a transaction begun with Transaction::Lock::Write: waits until no other desk takes new
// program numbers (PI_Single, PI_LineSpace) and keeps them from doing so until the transaction ends.
// On SQLite the write transaction already keeps every other writer out. Throws DbError.
void LockProgramNumbers(const QSqlDatabase &db);
