#pragma once

#include <QByteArray>

#include <cstdint>

// Reads a packet front to back; reading past the end makes it fail and yields 0 from then on.
class PacketReader final
{
public:
    explicit PacketReader(const QByteArray &packet, int offset = 0)
        : m_packet(packet)
        , m_offset(offset)
    {
    }

    bool ok() const { return m_ok; }
    int offset() const { return m_offset; }
    bool atEnd() const { return m_offset >= m_packet.size(); }

    unsigned byte()
    {
        if (!has(1))
            return 0;
        return static_cast<std::uint8_t>(m_packet.at(m_offset++));
    }
    // A BCD byte read back as its decimal value.
    int bcd()
    {
        const unsigned value = byte();
        return static_cast<int>((value >> 4) * 10 + (value & 0x0F));
    }
    unsigned be16()
    {
        const unsigned high = byte();
        return (high << 8) | byte();
    }
    std::uint32_t be32()
    {
        const std::uint32_t high = be16();
        return (high << 16) | be16();
    }
    QByteArray bytes(int count)
    {
        if (count < 0)
            m_ok = false;
        if (count < 0 || !has(count))
            return {};
        const QByteArray taken = m_packet.mid(m_offset, count);
        m_offset += count;
        return taken;
    }

private:
    bool has(int count)
    {
        if (m_ok && m_packet.size() - m_offset >= count)
            return true;
        m_ok = false;
        return false;
    }

    const QByteArray &m_packet;
    int m_offset;
    bool m_ok = true;
};
