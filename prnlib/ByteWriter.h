#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace vellum {

// Lays numbers and text fields one after another into a buffer sized for them beforehand.
class ByteWriter final
{
public:
    explicit ByteWriter(std::span<uint8_t> buffer) noexcept;

    void putBytes(std::span<const uint8_t> bytes) noexcept;
    void putInt32(int32_t value) noexcept;
    // A length byte holding `width`, the text cut to `width` bytes, zero bytes up to `width`.
    // A null text is written as empty.
    void putTextField(const char *text, int width) noexcept;
    void putZeros(std::size_t count) noexcept;

    std::size_t size() const noexcept { return position_; }

private:
    std::span<uint8_t> buffer_;
    std::size_t position_ = 0;
};

} // namespace vellum
