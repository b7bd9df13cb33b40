#pragma once

// One piece of a frame on the wire, and whether the sender pauses after it.
struct FramePiece final
{
    int offset = 0;
    int size = 0;
    bool pauseAfter = false;

    bool operator==(const FramePiece &) const = default;
};
