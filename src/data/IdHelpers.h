#pragma once

#include <QSqlDatabase>
#include <QString>

// Ids computed from a table's contents at the moment of insertion (the tables keep no counters).
// Table and column names are the system's own identifiers; anything else is refused.

// Largest id + 1, or 1 for an empty table.
int NextTableId(const QSqlDatabase &db, const QString &table, const QString &column);
// The lowest number the column does not hold, scanning its values in ascending order.
int LowestFreeId(const QSqlDatabase &db, const QString &table, const QString &column);
