#pragma once

#include <QByteArray>

#include <cstdint>

// The frame on the gateway's command port: sync header, 11-byte target number, transaction number,
// packet length, packet, check sum of the packet.
namespace GatewayFrame {

inline constexpr int kSyncSize = 15;
inline constexpr int kNumberSize = 11;
inline constexpr int kHeaderSize = 32;
inline constexpr int kTrailerSize = 2;
inline constexpr int kBufferSize = 6144;
inline constexpr int kMaxPacketLength = kBufferSize - kHeaderSize - kTrailerSize;

// EC ED EE repeated five times; also the whole request on the query ports.
const QByteArray &syncHeader();

// The frame of a packet; the number is cut or padded with 00 to 11 bytes.
// Empty when the packet is longer than kMaxPacketLength.
QByteArray encode(const QByteArray &number, std::uint16_t transaction, const QByteArray &packet);

} // namespace GatewayFrame
