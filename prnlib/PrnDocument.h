#pragma once

#include "PrnFile.h"
#include "TextBuffer.h"
#include "vellum.h"

#include <array>
#include <cstdint>

namespace vellum {

// The PRN format on one open file: markers, header, wide array and cells.
class PrnDocument final
{
public:
    using HeadTexts = std::array<TextBuffer, 5>;

    explicit PrnDocument(const PrnFile &file) noexcept;

    // Empties the file and writes the markers and an empty header.
    bool writeNew() const noexcept;
    bool writeHead(const PRN_HEAD &head) const noexcept;
    // Fills `head`, pointing its texts into `texts`.
    bool readHead(PRN_HEAD &head, HeadTexts &texts) const noexcept;
    bool writeWideArray(const int32_t *values) const noexcept;
    // A new array from malloc, at least one element long, for the host to free.
    bool readWideArray(int32_t *&values) const noexcept;
    // The first min(C, count) values, with C given back; nothing beyond count is touched.
    bool writeWideArray(const int32_t *values, int32_t count, int32_t &columns) const noexcept;
    bool readWideArray(int32_t *values, int32_t count, int32_t &columns) const noexcept;
    bool writeCell(int32_t column, int32_t row, const char *text) const noexcept;
    bool readCell(int32_t column, int32_t row, TextBuffer &text) const noexcept;

private:
    bool columnCount(int32_t &columns) const noexcept;
    bool writeWideValues(const int32_t *values, int32_t count) const noexcept;
    bool readWideValues(int32_t *values, int32_t count) const noexcept;
    bool cellOffset(int32_t column, int32_t row, int64_t &offset) const noexcept;

    const PrnFile &file_;
};

} // namespace vellum
