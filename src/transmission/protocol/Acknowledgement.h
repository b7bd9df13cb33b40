#pragma once

#include <QByteArray>

// The gateway's acknowledgement of a frame.
namespace Acknowledgement {

inline constexpr char kMark = static_cast<char>(0xAA);

// Whether a receive of some bytes ends the polling: enough bytes, or a last byte AA.
bool accepts(const QByteArray &received, int minimumLength);
// Whether the accepted reply says the frame was taken: byte 1 AA and byte 3 01.
bool isGood(const QByteArray &reply);

} // namespace Acknowledgement
