#pragma once

// The gateway client's pauses (between frame pieces and between polls); tests and benchmarks replace
// it so that the protocol runs without the fixed waits.
class Sleeper
{
public:
    virtual ~Sleeper() = default;
    virtual void pause(int milliseconds) = 0;
};
