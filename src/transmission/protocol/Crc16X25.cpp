/*
 * Computes the CRC-16/X-25 of a byte run eight bytes per step, using slicing tables built at
 * compile time. Bytes left over are folded in one at a time through the plain table.
 */
#include "transmission/protocol/Crc16X25.h"

#include <array>

namespace Crc16X25 {

namespace {

using Table = std::array<std::uint16_t, 256>;

// Tables for eight bytes at a time: table k gives the effect of a byte followed by k zero bytes.
constexpr std::array<Table, 8> makeTables()
{
    std::array<Table, 8> tables{};
    for (unsigned value = 0; value < 256; ++value) {
        std::uint16_t crc = static_cast<std::uint16_t>(value);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1u) ? static_cast<std::uint16_t>((crc >> 1) ^ 0x8408u) : static_cast<std::uint16_t>(crc >> 1);
        tables[0][value] = crc;
    }
    // tables[k] is tables[k-1] carried through one more zero byte: the low byte is shifted out and
    // folded back in through table 0.
    for (std::size_t k = 1; k < tables.size(); ++k) {
        for (unsigned value = 0; value < 256; ++value) {
            const std::uint16_t previous = tables[k - 1][value];
            tables[k][value] = static_cast<std::uint16_t>((previous >> 8) ^ tables[0][previous & 0xFFu]);
        }
    }
    return tables;
}

constexpr std::array<Table, 8> kTables = makeTables();

} // namespace

std::uint16_t compute(const std::uint8_t *data, std::size_t length)
{
    std::uint32_t crc = 0xFFFF;
    std::size_t i = 0;
    // The running CRC is XORed into the first two bytes of the block, since its upper 16 bits are
    // always 0. Each of the eight bytes is looked up in the table for the number of bytes that
    // still follow it, so the first byte uses table 7 and the last uses table 0.
    for (; i + 8 <= length; i += 8) {
        const std::uint32_t low = (data[i] | (std::uint32_t(data[i + 1]) << 8) | (std::uint32_t(data[i + 2]) << 16)
                                   | (std::uint32_t(data[i + 3]) << 24))
            ^ crc;
        const std::uint8_t *high = data + i + 4;
        crc = kTables[7][low & 0xFFu] ^ kTables[6][(low >> 8) & 0xFFu] ^ kTables[5][(low >> 16) & 0xFFu]
            ^ kTables[4][low >> 24] ^ kTables[3][high[0]] ^ kTables[2][high[1]] ^ kTables[1][high[2]]
            ^ kTables[0][high[3]];
    }
    // The last 0 to 7 bytes go through this bytewise loop. An empty run returns the complement of
    // 0xFFFF, which is 0.
    for (; i < length; ++i)
        crc = (crc >> 8) ^ kTables[0][(crc ^ data[i]) & 0xFFu];
    return static_cast<std::uint16_t>(~crc);
}

} // namespace Crc16X25
