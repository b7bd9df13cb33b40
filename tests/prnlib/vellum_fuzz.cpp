// Feeds cut, damaged and random files to every reading function of libvellum and compares what
// it answers with what the bytes say; run under AddressSanitizer, it also shows that no input
// makes the library read or write outside its buffers.
#include "vellum.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Byte offset of the wide array's first value; checkWideArray and checkCell both count from it,
// with 4 bytes per value.
constexpr int64_t kWideArrayOffset = 300;

// Assembles four bytes least significant first, so 03 00 00 00 gives 3 and FF FF FF FF gives -1;
// the caller must make sure offset + 4 lies within bytes.
int32_t le32(const Bytes &bytes, std::size_t offset)
{
    return static_cast<int32_t>(uint32_t{bytes[offset]} | uint32_t{bytes[offset + 1]} << 8
                                | uint32_t{bytes[offset + 2]} << 16 | uint32_t{bytes[offset + 3]} << 24);
}

// What a text field at `offset` holds, or nothing when the file ends inside it.
std::optional<std::string> fieldAt(const Bytes &bytes, std::size_t offset, std::size_t &next)
{
    // A field is a length byte followed by that many bytes. It fails when the length byte is
    // missing or claims more than the bytes left after it; testing offset < size first keeps the
    // subtraction from wrapping. Example: in 341 bytes, offset 290 with length 9 needs 290 + 1 + 9
    // = 300 bytes and passes.
    if (offset >= bytes.size() || bytes[offset] > bytes.size() - offset - 1)
        return std::nullopt;
    // Written only on success, so a failed read leaves the caller's position as it was.
    next = offset + 1 + bytes[offset];
    const auto *begin = reinterpret_cast<const char *>(bytes.data() + offset + 1);
    // The text stops at the first zero byte inside the field, so padding after a short text is not
    // part of it; a field with no zero keeps all its bytes.
    return std::string(begin, strnlen(begin, bytes[offset]));
}

// The header as the bytes say it should read; values[0] is the column count stored at offset 20,
// and values[1..3] are the three values after it.
struct Head
{
    int32_t values[4];
    std::string texts[5];
};

// Works out the expected header from raw bytes, or nothing when the library must report E_READ.
// Each text starts where the previous field's length byte ends it, not at a fixed offset.
std::optional<Head> headOf(const Bytes &bytes)
{
    // The four values need bytes 20 to 35, so fewer than 36 bytes can never hold a header.
    if (bytes.size() < 36)
        return std::nullopt;
    Head head;
    for (int i = 0; i < 4; ++i)
        head.values[i] = le32(bytes, 20 + 4 * static_cast<std::size_t>(i));
    std::size_t offset = 36;
    for (auto &text : head.texts) {
        // Passing offset as both start and next moves the position past each field in turn.
        const auto field = fieldAt(bytes, offset, offset);
        if (!field)
            return std::nullopt;
        text = *field;
    }
    return head;
}

// Each test gets its own temporary folder with one file path in it. Every check stores bytes,
// calls the library on that path and compares the answer with what le32, fieldAt and headOf work
// out from the same bytes.
class VellumFuzz : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp fills in the Xs in place, so the array must be writable; ASSERT_NE ends the test
        // when no folder could be made.
        char pattern[] = "/tmp/vellum-fuzz-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        path_ = (folder_ / "input.prn").string();
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    void store(const Bytes &bytes) const
    {
        // Truncation matters because the same path is reused for every input; without it, a short
        // input would keep the tail of a longer earlier one.
        std::ofstream(path_, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    Bytes load() const
    {
        std::ifstream in(path_, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    // Reads the header and checks it against the bytes.
    void checkHead(const Bytes &bytes) const
    {
        const PRN_HEAD head = PRN_ReadPrnHead(path_.c_str());
        const auto expected = headOf(bytes);
        const char *texts[] = {head.Text1, head.Text2, head.Text3, head.Text4, head.Text5};
        // When the bytes cannot hold a whole header, the library must answer E_READ with a neutral
        // header: all four values zero and all five texts empty.
        if (!expected) {
            EXPECT_EQ(VELLUM_LastError(), VELLUM_E_READ);
            EXPECT_EQ(head.Columns | head.Value2 | head.Value3 | head.Value4, 0);
            for (const char *text : texts)
                EXPECT_STREQ(text, "");
            return;
        }
        // ASSERT rather than EXPECT, because once the read reports an error, comparing its values
        // says nothing.
        ASSERT_EQ(VELLUM_LastError(), VELLUM_OK) << VELLUM_LastErrorText();
        EXPECT_EQ(head.Columns, expected->values[0]);
        EXPECT_EQ(head.Value2, expected->values[1]);
        EXPECT_EQ(head.Value3, expected->values[2]);
        EXPECT_EQ(head.Value4, expected->values[3]);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(texts[i], expected->texts[i]) << "text " << i + 1;
    }

    // Reads the wide array and checks it, or the reported error, against the bytes.
    void checkWideArray(const Bytes &bytes) const
    {
        int32_t *values = PRN_ReadWideArray(path_.c_str());
        const int error = VELLUM_LastError();
        // A null array and an error must go together, in both directions.
        EXPECT_EQ(values != nullptr, error == VELLUM_OK) << VELLUM_LastErrorText();
        // The branches follow the order in which the library must report problems. First the file
        // may be too short for the column count at 20..23, then the count may lie outside
        // 0..VELLUM_MAX_COLUMNS, and last the bytes may be too few for the array. Example: 3
        // columns need 300 + 12 = 312 bytes.
        if (bytes.size() < 24) {
            EXPECT_EQ(error, VELLUM_E_READ);
        } else if (const int32_t columns = le32(bytes, 20); columns < 0 || columns > VELLUM_MAX_COLUMNS) {
            EXPECT_EQ(error, VELLUM_E_COLUMNS);
        } else if (columns > 0 && static_cast<int64_t>(bytes.size()) < kWideArrayOffset + 4 * int64_t{columns}) {
            EXPECT_EQ(error, VELLUM_E_READ);
        } else if (values != nullptr) {
            for (int32_t i = 0; i < columns; ++i)
                ASSERT_EQ(values[i], le32(bytes, static_cast<std::size_t>(kWideArrayOffset + 4 * i))) << "column " << i;
        }
        PRN_FreeWideArray(values);
    }

    // Reads one cell and checks it, or the reported error, against the bytes.
    void checkCell(const Bytes &bytes, int32_t column, int32_t row) const
    {
        const std::string text = PRN_ReadData(path_.c_str(), column, row);
        const int error = VELLUM_LastError();
        SCOPED_TRACE("cell (" + std::to_string(column) + ", " + std::to_string(row) + ")");
        if (bytes.size() < 24) {
            EXPECT_EQ(error, VELLUM_E_READ);
            EXPECT_EQ(text, "");
            return;
        }
        const int32_t columns = le32(bytes, 20);
        if (columns < 0 || columns > VELLUM_MAX_COLUMNS) {
            EXPECT_EQ(error, VELLUM_E_COLUMNS);
            EXPECT_EQ(text, "");
            return;
        }
        // Cells follow the array row by row, 41 bytes each. The sum is taken in 64 bits because
        // row may be INT32_MAX. Example: 3 columns, cell (2, 1) has index 5 and starts at 300 + 12
        // + 41 * 5 = 517.
        const int64_t offset = kWideArrayOffset + 4 * int64_t{columns} + 41 * (int64_t{row} * columns + column);
        // Coordinates are judged before the file's length, so a cell outside the grid or beyond
        // VELLUM_MAX_POSITION must give E_CELL even in a long enough file.
        if (column < 0 || column >= columns || row < 0 || offset + 41 > VELLUM_MAX_POSITION) {
            EXPECT_EQ(error, VELLUM_E_CELL);
            EXPECT_EQ(text, "");
            return;
        }
        std::size_t next = 0;
        // The cell is read like any field, by its stored length byte. An unwritten cell inside the
        // file is all zeros and reads empty with no error; a cell starting at or past the end
        // gives E_READ.
        const auto expected = offset < static_cast<int64_t>(bytes.size())
            ? fieldAt(bytes, static_cast<std::size_t>(offset), next)
            : std::nullopt;
        EXPECT_EQ(error, expected ? VELLUM_OK : VELLUM_E_READ) << VELLUM_LastErrorText();
        EXPECT_EQ(text, expected.value_or(""));
    }

    std::filesystem::path folder_;
    std::string path_;
};

// A complete file cut at every length: each reader succeeds exactly when its bytes are all there.
TEST_F(VellumFuzz, EveryCutOfAWholeFile)
{
    PRN_NewFile(path_.c_str());
    // Three columns match the three array values and the 3 by 2 cells written below.
    const PRN_HEAD head = {3, -7, 8, 9, "first text", "second", "third", "fourth", "fifth"};
    PRN_WritePrnHead(path_.c_str(), head);
    const int32_t array[3] = {100, -200, 300};
    PRN_WriteWideArray(path_.c_str(), array);
    for (int32_t row = 0; row < 2; ++row)
        for (int32_t column = 0; column < 3; ++column)
            PRN_WriteData(path_.c_str(), column, row,
                          ("r" + std::to_string(row) + "c" + std::to_string(column)).c_str());
    const Bytes whole = load();
    // 300 header bytes, 12 for three array values and six cells of 41 bytes make 558 bytes in all.
    ASSERT_EQ(whole.size(), 312u + 6 * 41);

    // Every length from empty to whole, so each boundary of each reader is crossed once.
    for (std::size_t length = 0; length <= whole.size(); ++length) {
        SCOPED_TRACE("cut at " + std::to_string(length));
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        store(cut);
        checkHead(cut);
        // Text 5, the header's last field, ends at byte 300.
        EXPECT_EQ(VELLUM_LastError() == VELLUM_OK, length >= 300);
        checkWideArray(cut);
        // Three array values end at 300 + 12 = 312.
        EXPECT_EQ(VELLUM_LastError() == VELLUM_OK, length >= 312);
        for (int32_t row = 0; row < 2; ++row)
            for (int32_t column = 0; column < 3; ++column) {
                checkCell(cut, column, row);
                // A cell is whole once the file reaches 312 + 41 times its index plus one; e.g.
                // (1, 1) has index 4 and ends at 517.
                const auto end = 312u + 41u * static_cast<unsigned>(row * 3 + column + 1);
                EXPECT_EQ(VELLUM_LastError() == VELLUM_OK, length >= end);
            }
    }
}

// Random bytes, damaged whole files and cut files: every reader answers what the bytes say or
// reports why not.
TEST_F(VellumFuzz, RandomAndDamagedFiles)
{
    // A fixed seed feeds the same inputs on every run; the trace names the seed and the file
    // number, so a failure can be reproduced.
    constexpr uint32_t kSeed = 20261213;
    constexpr int kFiles = 1500;
    std::mt19937 random(kSeed);
    // The modulo gives a number from 0 to bound - 1; bound must not be zero.
    auto below = [&](uint32_t bound) { return static_cast<uint32_t>(random() % bound); };
    // Column counts on both sides of the valid range: zero, small counts, negatives, the int32_t
    // extremes and both neighbours of VELLUM_MAX_COLUMNS.
    const int32_t columnChoices[] = {
        0, 1, 2, 5, 40, -1, INT32_MIN, INT32_MAX, VELLUM_MAX_COLUMNS, VELLUM_MAX_COLUMNS + 1};
    // Coordinates such as INT32_MAX and 1000000 push cell offsets past 32 bits and past
    // VELLUM_MAX_POSITION.
    const int32_t coordinateChoices[] = {0, 1, 2, 3, 7, -1, INT32_MIN, INT32_MAX, 1000000};

    PRN_NewFile(path_.c_str());
    const PRN_HEAD head = {4, 1, 2, 3, "one", "two", "three", "four", "five"};
    PRN_WritePrnHead(path_.c_str(), head);
    const int32_t array[4] = {1, 2, 3, 4};
    PRN_WriteWideArray(path_.c_str(), array);
    // Twelve cells fill 4 columns by 3 rows; cell n holds 3n 'x's, from empty up to 33, all within
    // the 40-byte cell.
    for (int32_t cell = 0; cell < 12; ++cell)
        PRN_WriteData(path_.c_str(), cell % 4, cell / 4, std::string(static_cast<std::size_t>(cell) * 3, 'x').c_str());
    const Bytes valid = load();

    for (int i = 0; i < kFiles; ++i) {
        SCOPED_TRACE("file " + std::to_string(i) + " of seed " + std::to_string(kSeed));
        Bytes bytes;
        switch (below(3)) {
        case 0: // noise, mostly small values so that length bytes and counts stay near the data
            // Lengths from 0 to 1199, from files too short for the column count to ones reaching
            // well into the cells.
            bytes.resize(below(1200));
            for (auto &byte : bytes)
                byte = static_cast<uint8_t>(below(2) ? below(64) : below(256));
            break;
        case 1: // a whole file with a few bytes and its column count changed
            bytes = valid;
            // Changes zero to seven bytes anywhere, including the column count and the length
            // bytes.
            for (uint32_t n = below(8); n > 0; --n)
                bytes[below(static_cast<uint32_t>(bytes.size()))] = static_cast<uint8_t>(below(256));
            // For half of these files, a chosen column count is also written little-endian at
            // offset 20, where the array and cell readers look.
            if (below(2)) {
                const int32_t columns = columnChoices[below(std::size(columnChoices))];
                for (int b = 0; b < 4; ++b)
                    bytes[20 + static_cast<std::size_t>(b)] =
                        static_cast<uint8_t>(static_cast<uint32_t>(columns) >> (8 * b));
            }
            break;
        default: // a whole file cut short
            // below(size) always keeps at least one byte fewer than the whole file.
            bytes.assign(valid.begin(), valid.begin() + below(static_cast<uint32_t>(valid.size())));
            break;
        }
        store(bytes);
        checkHead(bytes);
        checkWideArray(bytes);
        for (int probe = 0; probe < 4; ++probe) {
            // Half the probes stay within six columns and rows, where the valid file's cells lie;
            // the rest use the extreme coordinates.
            const bool near = below(2) != 0;
            const int32_t column =
                near ? static_cast<int32_t>(below(6)) : coordinateChoices[below(std::size(coordinateChoices))];
            const int32_t row =
                near ? static_cast<int32_t>(below(6)) : coordinateChoices[below(std::size(coordinateChoices))];
            checkCell(bytes, column, row);
        }
        // Stops at the first failing file so one fault is not repeated over all 1500; the trace
        // has already named that file.
        if (HasFailure())
            return;
    }
}

// Header fields whose length bytes run to 255 still fit the texts handed back.
TEST_F(VellumFuzz, WidestFieldsOfAnEarlierWriter)
{
    // Twenty zero bytes, then 16 bytes of 1 for the four values (each 0x01010101), then five
    // fields of 255 bytes each, wider than any field the library writes itself.
    Bytes bytes(20, 0);
    bytes.resize(36, 1);
    for (int field = 0; field < 5; ++field) {
        bytes.push_back(255);
        for (int b = 0; b < 255; ++b)
            bytes.push_back(static_cast<uint8_t>('A' + (field + b) % 26));
    }
    store(bytes);
    checkHead(bytes);
    const PRN_HEAD head = PRN_ReadPrnHead(path_.c_str());
    // checkHead has already required each text whole; this also requires the 255 bytes to equal
    // VELLUM_MAX_TEXT.
    EXPECT_EQ(std::strlen(head.Text5), static_cast<std::size_t>(VELLUM_MAX_TEXT));
}

} // namespace
