/*
 * Wraps a controller packet in the gateway frame. The header is made of the sync bytes, the padded
 * target number, the transaction and the packet length. The packet and its CRC-16/X-25 follow,
 * with all integers little-endian.
 */
#include "transmission/protocol/GatewayFrame.h"

#include "transmission/protocol/ByteWriter.h"
#include "transmission/protocol/Crc16X25.h"

namespace GatewayFrame {

const QByteArray &syncHeader()
{
    static const QByteArray header = QByteArray::fromHex("ECEDEEECEDEEECEDEEECEDEEECEDEE");
    return header;
}

QByteArray encode(const QByteArray &number, std::uint16_t transaction, const QByteArray &packet)
{
    // The limit keeps the whole frame within the 6144-byte buffer, leaving 6144 - 32 - 2 = 6110
    // bytes for the packet.
    if (packet.size() > kMaxPacketLength)
        return {};
    QByteArray frame;
    frame.reserve(kHeaderSize + packet.size() + kTrailerSize);
    frame.append(syncHeader());
    QByteArray target = number.left(kNumberSize);
    // The 15 sync bytes, 11 number bytes, 2 transaction bytes and 4 length bytes add up to the
    // 32-byte header.
    target.append(kNumberSize - target.size(), '\0');
    frame.append(target);
    ByteWriter::appendLe16(frame, transaction);
    ByteWriter::appendLe32(frame, static_cast<std::uint32_t>(packet.size()));
    frame.append(packet);
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(packet.constData());
    ByteWriter::appendLe16(frame, Crc16X25::compute(bytes, static_cast<std::size_t>(packet.size())));
    return frame;
}

} // namespace GatewayFrame
