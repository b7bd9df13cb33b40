#pragma once

#include "transmission/tasks/BoundStatement.h"

// The two selects of a queue's waiting task rows: program tasks (joined with their program) and
// command tasks (joined with their display). Queue q serves the displays whose Queues::of is q.
namespace TaskQueries {
BoundStatement programTasks(int queue, int threadSendCount);
BoundStatement commandTasks(int queue, int threadSendCount);
// The display id and name of each queue's oldest waiting row: one row per queue that has work.
BoundStatement firstWaitingRowOfEachQueue(int threadSendCount);
} // namespace TaskQueries
