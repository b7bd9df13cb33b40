/*
 * Splits a frame length into the pieces the sender writes and marks where it pauses.
 */
#include "transmission/protocol/FramePieces.h"

#include <algorithm>

namespace FramePieces {

std::vector<FramePiece> plan(int frameLength)
{
    const int size = std::min(kPieceSize, frameLength);
    // A 2500-byte frame gives two 1024-byte pieces with pauses and a 452-byte piece without one. A
    // frame of at most 1024 bytes gives one piece of its whole length, with a pause after it.
    const int full = std::max(1, frameLength / kPieceSize);
    const int rest = frameLength > kPieceSize ? frameLength % kPieceSize : 0;
    std::vector<FramePiece> pieces;
    for (int i = 0; i < full; ++i)
        pieces.push_back({i * kPieceSize, size, true});
    if (rest > 0)
        pieces.push_back({full * kPieceSize, rest, false});
    return pieces;
}

} // namespace FramePieces
