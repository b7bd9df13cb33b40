#pragma once

#include <QByteArray>

#include <cstdint>

// Little- and big-endian integers and BCD bytes appended to packets and frames.
namespace ByteWriter {

inline void appendByte(QByteArray &out, unsigned value)
{
    out.append(static_cast<char>(value & 0xFFu));
}

inline void appendLe16(QByteArray &out, std::uint16_t value)
{
    appendByte(out, value);
    appendByte(out, value >> 8);
}

inline void appendLe32(QByteArray &out, std::uint32_t value)
{
    appendLe16(out, static_cast<std::uint16_t>(value));
    appendLe16(out, static_cast<std::uint16_t>(value >> 16));
}

inline void appendBe16(QByteArray &out, unsigned value)
{
    appendByte(out, value >> 8);
    appendByte(out, value);
}

inline void appendBe32(QByteArray &out, std::uint32_t value)
{
    appendBe16(out, value >> 16);
    appendBe16(out, value & 0xFFFFu);
}

// The value written in decimal and its digits read as hexadecimal, low byte kept: 23 -> 0x23,
// 2024 -> 0x24.
inline unsigned bcd(int value)
{
    unsigned result = 0;
    unsigned shift = 0;
    for (unsigned rest = static_cast<unsigned>(value < 0 ? -value : value); rest != 0 && shift < 8; rest /= 10) {
        result |= (rest % 10) << shift;
        shift += 4;
    }
    return result & 0xFFu;
}

inline void appendBcd(QByteArray &out, int value)
{
    appendByte(out, bcd(value));
}

} // namespace ByteWriter
