#pragma once

#include "transmission/sending/BoundStatement.h"

// The two selects of a queue's waiting task rows: program tasks (joined with their program) and
// command tasks (joined with their display). Queue q serves the displays whose Queues::of is q.
namespace TaskQueries {

// The lowest and highest display id in the task table, read first (from the index) so that a
// queue's select can name its id ranges instead of computing every row's queue.
struct IdSpan
{
    int lowest = 0;
    int highest = 0;
};
BoundStatement idSpan();

BoundStatement programTasks(int queue, int threadSendCount, const IdSpan &span);
BoundStatement commandTasks(int queue, int threadSendCount, const IdSpan &span);

} // namespace TaskQueries
