/*
 * Reads little-endian 32-bit numbers and length-prefixed text fields one after another from a byte
 * span. Every read goes through take, which hands out the next bytes and moves the shared position
 * only when all the bytes asked for remain.
 */
#include "ByteCursor.h"

#include <algorithm>

namespace vellum {

ByteCursor::ByteCursor(std::span<const uint8_t> bytes) noexcept
    : bytes_(bytes)
{
}

bool ByteCursor::takeInt32(int32_t &value) noexcept
{
    std::span<const uint8_t> taken;
    if (!take(4, taken))
        return false;
    // Low byte first: the bytes 01 00 00 80 give 0x80000001, a negative value after the cast.
    const uint32_t bits =
        uint32_t{taken[0]} | uint32_t{taken[1]} << 8 | uint32_t{taken[2]} << 16 | uint32_t{taken[3]} << 24;
    value = static_cast<int32_t>(bits);
    return true;
}

bool ByteCursor::takeTextField(TextBuffer &text) noexcept
{
    std::span<const uint8_t> width;
    std::span<const uint8_t> field;
    if (!take(1, width) || !take(width[0], field))
        return false;
    const auto end = std::find(field.begin(), field.end(), uint8_t{0});
    const auto length = static_cast<std::size_t>(end - field.begin());
    std::copy(field.begin(), end, text.begin());
    text[length] = '\0';
    return true;
}

bool ByteCursor::take(std::size_t count, std::span<const uint8_t> &taken) noexcept
{
    // Compared against the remaining bytes rather than position plus count, so a large count
    // cannot wrap around and pass.
    if (count > bytes_.size() - position_)
        return false;
    taken = bytes_.subspan(position_, count);
    position_ += count;
    return true;
}

} // namespace vellum
