/*
 * Reads and writes the parts of a PRN file through one borrowed PrnFile: the markers and header
 * near the start, the wide array at offset 300 and the cell grid after it. The wide array's length
 * and every cell's offset follow from the column count, so columnCount reads it from the file on
 * each such call. ByteWriter fills fixed stack buffers that go out in one writeAll, and ByteCursor
 * decodes what readUpTo or readExact brought back. Each method answers false with LastError set by
 * the first failing step.
 */
#include "PrnDocument.h"

#include "ByteCursor.h"
#include "ByteWriter.h"
#include "LastError.h"
#include "PrnLayout.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vellum {

namespace {

// Two length-prefixed markers, 17 bytes in all; kMarkerPadding adds 20 - 17 = 3 zero bytes so that
// the header starts at kHeaderOffset.
constexpr uint8_t kMarkers[17] = {9, 'p', 'r', 'i', 'n', 't', 'd', 'a', 't', 'a', 6, 'v', 'e', 'r', '2', '.', '0'};
constexpr std::size_t kMarkerPadding = PrnLayout::kHeaderOffset - sizeof kMarkers;

// Integers per write when storing the wide array, so that no buffer grows with the column count.
constexpr int32_t kWideArrayChunk = 1024;

// File order: four integers, then the five texts as fields of widths 100, 50, 50, 50 and 9, 280
// bytes in all.
void putHead(ByteWriter &writer, const PRN_HEAD &head)
{
    writer.putInt32(head.Columns);
    writer.putInt32(head.Value2);
    writer.putInt32(head.Value3);
    writer.putInt32(head.Value4);
    const char *const texts[PrnLayout::kHeaderTextCount] = {head.Text1, head.Text2, head.Text3, head.Text4, head.Text5};
    for (int i = 0; i < PrnLayout::kHeaderTextCount; ++i)
        writer.putTextField(texts[i], PrnLayout::kHeaderTextWidths[i]);
}

} // namespace

PrnDocument::PrnDocument(const PrnFile &file) noexcept
    : file_(file)
{
}

bool PrnDocument::writeNew() const noexcept
{
    // Built fully in memory: 20 marker bytes plus the 280-byte header fill offsets 0 to 299 of the
    // 341.
    std::array<uint8_t, PrnLayout::kNewFileSize> bytes{};
    ByteWriter writer(bytes);
    writer.putBytes(kMarkers);
    writer.putZeros(kMarkerPadding);
    putHead(writer, PRN_HEAD{});
    // The rest stays zero: new files keep the size files always had.
    return file_.truncate() && file_.writeAll(0, bytes);
}

bool PrnDocument::writeHead(const PRN_HEAD &head) const noexcept
{
    // Checked before anything is written, so a refused count leaves the file as it was.
    if (!PrnLayout::validColumns(head.Columns))
        return LastError::fail(VELLUM_E_COLUMNS, "column count %d is outside 0 to %d", head.Columns,
                               VELLUM_MAX_COLUMNS);
    // Only the 280 bytes from offset 20 are rewritten; they end exactly at 300, so the markers and
    // wide array stay intact.
    std::array<uint8_t, PrnLayout::kHeaderSize> bytes{};
    ByteWriter writer(bytes);
    putHead(writer, head);
    return file_.writeAll(PrnLayout::kHeaderOffset, bytes);
}

bool PrnDocument::readHead(PRN_HEAD &head, HeadTexts &texts) const noexcept
{
    // Four numbers and five fields of at most 255 bytes each: whatever the length bytes say, the
    // header lies within this many bytes.
    std::array<uint8_t, 4 * 4 + PrnLayout::kHeaderTextCount *(VELLUM_MAX_TEXT + 1)> bytes{};
    // readUpTo rather than readExact: a file shorter than the buffer is only an error if a field
    // actually runs past its end.
    std::size_t count = 0;
    if (!file_.readUpTo(PrnLayout::kHeaderOffset, bytes, count))
        return false;
    // The cursor sees just the count bytes read, so a take that needs more fails and leaves
    // complete false.
    ByteCursor cursor(std::span<const uint8_t>(bytes).first(count));
    PRN_HEAD read{};
    bool complete = cursor.takeInt32(read.Columns) && cursor.takeInt32(read.Value2) && cursor.takeInt32(read.Value3)
        && cursor.takeInt32(read.Value4);
    for (TextBuffer &text : texts)
        complete = complete && cursor.takeTextField(text);
    if (!complete)
        return LastError::fail(VELLUM_E_READ, "the header is cut short: the file ends at %zu",
                               static_cast<std::size_t>(PrnLayout::kHeaderOffset) + count);
    // head points into the caller's texts and so is valid only while they live; it is assigned
    // only after a complete read.
    read.Text1 = texts[0].data();
    read.Text2 = texts[1].data();
    read.Text3 = texts[2].data();
    read.Text4 = texts[3].data();
    read.Text5 = texts[4].data();
    head = read;
    return true;
}

bool PrnDocument::writeWideArray(const int32_t *values) const noexcept
{
    int32_t columns = 0;
    if (!columnCount(columns))
        return false;
    // With zero columns nothing is written, so a null array is accepted then.
    if (columns > 0 && values == nullptr)
        return LastError::fail(VELLUM_E_ARGUMENT, "no array given for %d columns", columns);
    return writeWideValues(values, columns);
}

bool PrnDocument::readWideArray(int32_t *&values) const noexcept
{
    int32_t columns = 0;
    int64_t fileSize = 0;
    if (!columnCount(columns) || !file_.size(fileSize))
        return false;
    // Checked before allocating, so that a damaged count never costs memory.
    if (columns > 0 && fileSize < PrnLayout::wideArrayEnd(columns))
        return LastError::fail(VELLUM_E_READ, "the file ends at %lld, before the %d columns of the wide array",
                               static_cast<long long>(fileSize), columns);
    // std::max asks for at least 1 byte, so zero columns still give a non-null array; 4 * columns
    // stays small since columns is at most 65536.
    auto *array = static_cast<int32_t *>(std::malloc(std::max<std::size_t>(4 * static_cast<std::size_t>(columns), 1)));
    if (array == nullptr)
        return LastError::fail(VELLUM_E_NO_MEMORY, "no memory for %d columns", columns);
    // The array is freed here on failure, so values keeps the caller's value and no partly filled
    // array escapes.
    if (!readWideValues(array, columns)) {
        std::free(array);
        return false;
    }
    values = array;
    return true;
}

bool PrnDocument::writeWideArray(const int32_t *values, int32_t count, int32_t &columns) const noexcept
{
    if (count < 0 || (count > 0 && values == nullptr))
        return LastError::fail(VELLUM_E_ARGUMENT, "no array of %d values given", count);
    // min bounds both arrays: C = 10 and count = 4 write 4 values and still report 10 through
    // columns.
    return columnCount(columns) && writeWideValues(values, std::min(columns, count));
}

bool PrnDocument::readWideArray(int32_t *values, int32_t count, int32_t &columns) const noexcept
{
    if (count < 0 || (count > 0 && values == nullptr))
        return LastError::fail(VELLUM_E_ARGUMENT, "no array of %d values given", count);
    return columnCount(columns) && readWideValues(values, std::min(columns, count));
}

bool PrnDocument::writeWideValues(const int32_t *values, int32_t count) const noexcept
{
    // One 4096-byte buffer reused per chunk: 2500 columns become writes of 1024, 1024 and 452
    // integers at offsets 300, 4396 and 8492.
    std::array<uint8_t, 4 * kWideArrayChunk> bytes{};
    for (int32_t first = 0; first < count; first += kWideArrayChunk) {
        const int32_t chunk = std::min(kWideArrayChunk, count - first);
        ByteWriter writer(bytes);
        for (int32_t i = 0; i < chunk; ++i)
            writer.putInt32(values[first + i]);
        // The offset is computed in 64 bits, and the last chunk sends only writer.size() bytes.
        if (!file_.writeAll(PrnLayout::kWideArrayOffset + 4 * int64_t{first}, std::span(bytes).first(writer.size())))
            return false;
    }
    return true;
}

// Reads count integers into values; on failure values may hold part of them.
bool PrnDocument::readWideValues(int32_t *values, int32_t count) const noexcept
{
    const std::span<uint8_t> bytes(reinterpret_cast<uint8_t *>(values), 4 * static_cast<std::size_t>(count));
    if (!file_.readExact(PrnLayout::kWideArrayOffset, bytes))
        return false;
    // Decoded in place: each integer is made from its own four bytes.
    ByteCursor cursor(bytes);
    for (int32_t i = 0; i < count; ++i) {
        int32_t value = 0;
        // The result goes unchecked because the span holds exactly 4 * count bytes, enough for
        // every take.
        cursor.takeInt32(value);
        values[i] = value;
    }
    return true;
}

bool PrnDocument::writeCell(int32_t column, int32_t row, const char *text) const noexcept
{
    int64_t offset = 0;
    if (!cellOffset(column, row, offset))
        return false;
    // One cell field of 41 bytes; pwrite past the end of the file leaves zero bytes in the gap.
    std::array<uint8_t, PrnLayout::fieldSize(PrnLayout::kCellWidth)> bytes{};
    ByteWriter writer(bytes);
    writer.putTextField(text, PrnLayout::kCellWidth);
    return file_.writeAll(offset, bytes);
}

bool PrnDocument::readCell(int32_t column, int32_t row, TextBuffer &text) const noexcept
{
    int64_t offset = 0;
    if (!cellOffset(column, row, offset))
        return false;
    // 256 bytes cover any field, since a length byte is at most 255.
    std::array<uint8_t, VELLUM_MAX_TEXT + 1> bytes{};
    std::size_t count = 0;
    if (!file_.readUpTo(offset, bytes, count))
        return false;
    ByteCursor cursor(std::span<const uint8_t>(bytes).first(count));
    // Fails when the bytes read, possibly none past the end of the file, do not hold a whole
    // field.
    if (!cursor.takeTextField(text))
        return LastError::fail(VELLUM_E_READ, "cell (%d, %d) at %lld is cut short by the end of the file", column, row,
                               static_cast<long long>(offset));
    return true;
}

bool PrnDocument::columnCount(int32_t &columns) const noexcept
{
    std::array<uint8_t, 4> bytes{};
    if (!file_.readExact(PrnLayout::kColumnsOffset, bytes))
        return false;
    ByteCursor cursor(bytes);
    cursor.takeInt32(columns);
    // Validated on every use, so a damaged count stops the call before any size or offset is
    // derived from it.
    if (!PrnLayout::validColumns(columns))
        return LastError::fail(VELLUM_E_COLUMNS, "the file's column count %d is outside 0 to %d", columns,
                               VELLUM_MAX_COLUMNS);
    return true;
}

bool PrnDocument::cellOffset(int32_t column, int32_t row, int64_t &offset) const noexcept
{
    int32_t columns = 0;
    if (!columnCount(columns))
        return false;
    // With 5 columns, cell (2, 1) lies at 300 + 4 * 5 + 41 * (1 * 5 + 2) = 607.
    const auto position = PrnLayout::cellOffset(columns, column, row);
    if (!position)
        return LastError::fail(VELLUM_E_CELL, "no cell (%d, %d) in a file of %d columns", column, row, columns);
    offset = *position;
    return true;
}

} // namespace vellum
