#pragma once

#include <functional>

// The pauses of the gateway client and the send threads; tests and benchmarks replace it so that
// the pacing runs without real waits.
class Sleeper
{
public:
    // Asked before every step of a pause; true ends the pause early.
    using Stop = std::function<bool()>;

    static constexpr int kStepMs = 100;

    virtual ~Sleeper() = default;
    // Pauses for the time, in steps of at most kStepMs, and ends before the next step once stop
    // answers true.
    virtual void pause(int milliseconds, const Stop &stop) = 0;
};
