#pragma once

// Displays are spread over the send queues by id: ThreadSendCount consecutive ids share a queue,
// and the ranges wrap around the queues, so that every display has one whatever its id.
namespace Queues {

constexpr int kCount = 200;

// ThreadSendCount as the queues use it: at least one display per range.
constexpr int displaysPerRange(int threadSendCount)
{
    return threadSendCount > 0 ? threadSendCount : 1;
}

constexpr int of(int displayId, int threadSendCount)
{
    return displayId / displaysPerRange(threadSendCount) % kCount;
}

} // namespace Queues
