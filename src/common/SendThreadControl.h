#pragma once

// What the exit of the console needs from the send threads: once the shutdown flag is set, ask every
// thread to end, wake those that sleep, and return when all have ended.
class SendThreadControl
{
public:
    virtual ~SendThreadControl() = default;
    virtual void stopAllAndWait() = 0;
};
