/*
 * Keeps the bytes fed in so far and, on each call to next, drops whatever comes before the first
 * sync header. It then waits until the whole header, packet and trailer have arrived before
 * cutting a frame. Every byte dropped is counted through skip.
 */
#include "FrameDecoder.h"

#include "transmission/protocol/Crc16X25.h"
#include "transmission/protocol/GatewayFrame.h"

#include <QtEndian>

#include <algorithm>

std::optional<ReceivedFrame> FrameDecoder::next()
{
    const QByteArray &sync = GatewayFrame::syncHeader();
    for (;;) {
        const qsizetype start = m_buffer.indexOf(sync);
        // With no header found, the buffer is trimmed to its last (header size − 1) bytes. A
        // header split across two reads is still found after the next feed.
        if (start < 0) {
            // Keep a tail that may be the beginning of a header.
            skip(std::max<qsizetype>(0, m_buffer.size() - (sync.size() - 1)));
            return std::nullopt;
        }
        skip(start);
        if (m_buffer.size() < GatewayFrame::kHeaderSize)
            return std::nullopt;
        const quint32 length = qFromLittleEndian<quint32>(m_buffer.constData() + 28);
        // A length too large to fit cannot belong to a real frame, so one byte is dropped and the
        // search starts again past this false header.
        if (length > static_cast<quint32>(GatewayFrame::kMaxPacketLength)) {
            skip(1);
            continue;
        }
        const qsizetype total = GatewayFrame::kHeaderSize + length + GatewayFrame::kTrailerSize;
        if (m_buffer.size() < total)
            return std::nullopt;
        ReceivedFrame frame;
        frame.number = m_buffer.mid(GatewayFrame::kSyncSize, GatewayFrame::kNumberSize);
        frame.transaction = qFromLittleEndian<quint16>(m_buffer.constData() + 26);
        frame.packet = m_buffer.mid(GatewayFrame::kHeaderSize, length);
        const auto *bytes = reinterpret_cast<const std::uint8_t *>(frame.packet.constData());
        // The 16-bit little-endian check sum comes right after the packet, at the start of the
        // trailer. A frame whose check sum does not match is still returned, marked bad.
        const quint16 sent = qFromLittleEndian<quint16>(m_buffer.constData() + GatewayFrame::kHeaderSize + length);
        frame.checksumGood = Crc16X25::compute(bytes, length) == sent;
        m_buffer.remove(0, total);
        return frame;
    }
}

void FrameDecoder::skip(qsizetype count)
{
    m_buffer.remove(0, count);
    m_skipped += count;
}
