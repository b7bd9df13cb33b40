#pragma once

#include "transmission/protocol/Sleeper.h"

#include <algorithm>
#include <chrono>
#include <thread>

// Pauses by sleeping the calling thread, step by step.
class ThreadSleeper final : public Sleeper
{
public:
    void pause(int milliseconds, const Stop &stop) override
    {
        for (int left = milliseconds; left > 0 && !stop(); left -= kStepMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, kStepMs)));
    }
};
