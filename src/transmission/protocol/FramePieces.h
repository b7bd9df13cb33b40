#pragma once

#include <vector>

// How a frame goes out: full pieces of 1024 bytes, each followed by a pause, then the remainder.
struct FramePiece final
{
    int offset = 0;
    int size = 0;
    bool pauseAfter = false;

    bool operator==(const FramePiece &) const = default;
};

namespace FramePieces {

inline constexpr int kPieceSize = 1024;
inline constexpr int kPauseMs = 50;

std::vector<FramePiece> plan(int frameLength);

} // namespace FramePieces
