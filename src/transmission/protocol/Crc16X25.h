#pragma once

#include <cstddef>
#include <cstdint>

// The frame check sum: CRC-16/X-25 (reflected 0x1021, initial 0xFFFF, final complement), table driven.
namespace Crc16X25 {

std::uint16_t compute(const std::uint8_t *data, std::size_t length);

} // namespace Crc16X25
