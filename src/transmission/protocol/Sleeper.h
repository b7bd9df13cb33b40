#pragma once

#include <chrono>
#include <thread>

// The gateway client's pauses (between frame pieces and between polls); tests and benchmarks replace
// it so that the protocol runs without the fixed waits.
class Sleeper
{
public:
    virtual ~Sleeper() = default;
    virtual void pause(int milliseconds) = 0;
};

class ThreadSleeper final : public Sleeper
{
public:
    void pause(int milliseconds) override
    {
        if (milliseconds > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};
