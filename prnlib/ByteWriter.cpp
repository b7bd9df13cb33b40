/*
 * Lays little-endian numbers, fixed-width text fields and zero padding into a buffer the caller
 * has sized, at a running position. Every write goes through putBytes or putZeros, whose asserts
 * check that the bytes fit.
 */
#include "ByteWriter.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace vellum {

ByteWriter::ByteWriter(std::span<uint8_t> buffer) noexcept
    : buffer_(buffer)
{
}

void ByteWriter::putBytes(std::span<const uint8_t> bytes) noexcept
{
    assert(bytes.size() <= buffer_.size() - position_);
    std::copy(bytes.begin(), bytes.end(), buffer_.begin() + static_cast<std::ptrdiff_t>(position_));
    position_ += bytes.size();
}

void ByteWriter::putInt32(int32_t value) noexcept
{
    const auto bits = static_cast<uint32_t>(value);
    // Low byte first, the order takeInt32 reads back.
    const uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                              static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
    putBytes(bytes);
}

void ByteWriter::putTextField(const char *text, int width) noexcept
{
    const auto fieldWidth = static_cast<std::size_t>(width);
    // strnlen stops at the width: a 20-byte text in an 8-byte field writes 8 bytes and no padding,
    // while a 3-byte text gets 5 zero bytes after it.
    const std::size_t length = text == nullptr ? 0 : strnlen(text, fieldWidth);
    // The length byte holds the field width, not the text's length, so a reader takes the whole
    // padded field.
    const uint8_t lengthByte = static_cast<uint8_t>(width);
    putBytes({&lengthByte, 1});
    putBytes({reinterpret_cast<const uint8_t *>(text), length});
    putZeros(fieldWidth - length);
}

void ByteWriter::putZeros(std::size_t count) noexcept
{
    assert(count <= buffer_.size() - position_);
    std::fill_n(buffer_.begin() + static_cast<std::ptrdiff_t>(position_), count, uint8_t{0});
    position_ += count;
}

} // namespace vellum
