#pragma once

#include "TextBuffer.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace vellum {

// Reads numbers and text fields one after another from bytes taken from a file; every step
// checks that the bytes are there.
class ByteCursor final
{
public:
    explicit ByteCursor(std::span<const uint8_t> bytes) noexcept;

    bool takeInt32(int32_t &value) noexcept;
    // A length byte and that many bytes; the text is cut at its first zero byte.
    bool takeTextField(TextBuffer &text) noexcept;

private:
    bool take(std::size_t count, std::span<const uint8_t> &taken) noexcept;

    std::span<const uint8_t> bytes_;
    std::size_t position_ = 0;
};

} // namespace vellum
