#pragma once

#include "vellum.h"

#include <cstdint>
#include <optional>

namespace vellum {

// Where everything lives in a PRN file, and which column counts and cells are acceptable.
class PrnLayout final
{
public:
    static constexpr int64_t kHeaderOffset = 20;
    static constexpr int64_t kColumnsOffset = kHeaderOffset;
    static constexpr int kHeaderTextCount = 5;
    static constexpr int kHeaderTextWidths[kHeaderTextCount] = {100, 50, 50, 50, 9};
    static constexpr int64_t kWideArrayOffset = 300;
    static constexpr int kCellWidth = 40;
    static constexpr int64_t kNewFileSize = 341;
    static constexpr int64_t kHeaderSize = 4 * 4 + (100 + 1) + 3 * (50 + 1) + (9 + 1);

    static constexpr int fieldSize(int width) { return width + 1; }

    static constexpr bool validColumns(int32_t columns) { return columns >= 0 && columns <= VELLUM_MAX_COLUMNS; }

    static constexpr int64_t wideArrayEnd(int32_t columns) { return kWideArrayOffset + 4 * int64_t{columns}; }

    // The cell's position, or nothing when the column is outside 0..columns-1, the row is negative
    // or the cell would end past the largest position. `columns` must be valid.
    static constexpr std::optional<int64_t> cellOffset(int32_t columns, int32_t column, int32_t row)
    {
        if (column < 0 || column >= columns || row < 0)
            return std::nullopt;
        const int64_t index = int64_t{row} * columns + column;
        const int64_t offset = wideArrayEnd(columns) + fieldSize(kCellWidth) * index;
        if (offset + fieldSize(kCellWidth) > VELLUM_MAX_POSITION)
            return std::nullopt;
        return offset;
    }
};

static_assert(PrnLayout::kHeaderOffset + PrnLayout::kHeaderSize == PrnLayout::kWideArrayOffset,
              "the header must end where the wide array begins");
static_assert(PrnLayout::kHeaderSize
                  == 4 * 4 + PrnLayout::fieldSize(PrnLayout::kHeaderTextWidths[0])
                      + PrnLayout::fieldSize(PrnLayout::kHeaderTextWidths[1])
                      + PrnLayout::fieldSize(PrnLayout::kHeaderTextWidths[2])
                      + PrnLayout::fieldSize(PrnLayout::kHeaderTextWidths[3])
                      + PrnLayout::fieldSize(PrnLayout::kHeaderTextWidths[4]),
              "the header size must follow from its fields");
static_assert(PrnLayout::cellOffset(5, 2, 1) == 607);

} // namespace vellum
