#pragma once

#include "transmission/sending/BoundStatement.h"

// The two selects of a queue's waiting task rows: program tasks (joined with their program) and
// command tasks (joined with their display). Queue q serves DI_ID in [q * perQueue, (q + 1) * perQueue).
namespace TaskQueries {
BoundStatement programTasks(int queue, int displaysPerQueue);
BoundStatement commandTasks(int queue, int displaysPerQueue);
} // namespace TaskQueries
