#pragma once

#include <QString>

// Where the producers hand their new rows on: the queues of the displays that got rows are marked,
// then started together once the rows are committed.
class TaskQueues
{
public:
    virtual ~TaskQueues() = default;

    // Marks the display's queue; the slot of its send thread, or -1 when this process sends nothing.
    virtual int QueueThreadFor(int displayId, const QString &displayName) = 0;
    // Starts the marked queues.
    virtual void StartMarkedQueues() = 0;
};
