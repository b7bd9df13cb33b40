#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <cstdint>

// The bytes the simulated gateway answers with on its three ports.
namespace GatewayReplies {

// The online reply's count is one byte.
inline constexpr int kMaxOnline = 255;

// A short reply to a frame: byte 1 AA, byte 3 01 when the frame was taken, 00 when not.
QByteArray acknowledgement(unsigned commandCode, bool taken);
// Head, count byte, 11-byte numbers (padded with 00), trailer. At most kMaxOnline numbers are listed.
QByteArray online(const QStringList &numbers);
// Head, 32-bit count, 16-bit transaction numbers, trailer; announced may differ from the list.
QByteArray received(const QList<std::uint16_t> &numbers, std::uint32_t announced);

} // namespace GatewayReplies
