#pragma once

#include <QSqlDatabase>

// The structure for the fleet's delivery record: the delivery history, when each display was last
// seen online, and who queued each task and send-log row. One step of the versioned upgrade, safe to
// apply to tables made at any earlier version (what is there already is left as it is).
namespace FleetSchemaStep {

constexpr int kVersion = 4;

// Throws DbError.
void apply(const QSqlDatabase &db);

} // namespace FleetSchemaStep
