#pragma once

#include "transmission/protocol/Sleeper.h"

#include <chrono>
#include <thread>

// Pauses by sleeping the calling thread.
class ThreadSleeper final : public Sleeper
{
public:
    void pause(int milliseconds) override
    {
        if (milliseconds > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};
