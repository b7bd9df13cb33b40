// libvellum's reading side: the byte cursor on its own, then the three reading functions on the
// bytes as a PRN file. Every text handed out fits its buffer, and every failure is reported.
#include "FuzzCheck.h"

#include "ByteCursor.h"
#include "vellum.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr int64_t kWideArrayOffset = 300;
constexpr int64_t kCellSize = 41;

// The scratch file, in a folder of its own that goes when the process ends.
class ScratchFile final
{
public:
    ScratchFile()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vellum-fuzz-XXXXXX").string();
        fuzzRequire(mkdtemp(pattern.data()) != nullptr, "a scratch folder can be made");
        m_folder = pattern;
        m_path = (m_folder / "input.prn").string();
    }
    ~ScratchFile() { std::filesystem::remove_all(m_folder); }
    const std::string &path() const { return m_path; }

private:
    std::filesystem::path m_folder;
    std::string m_path;
};

const std::string &prnPath()
{
    static const ScratchFile file;
    return file.path();
}

void store(const uint8_t *data, size_t size)
{
    std::FILE *file = std::fopen(prnPath().c_str(), "wb");
    fuzzRequire(file != nullptr, "the scratch file can be written");
    if (size > 0)
        std::fwrite(data, 1, size, file);
    std::fclose(file);
}

void walkCursor(const uint8_t *data, size_t size)
{
    vellum::ByteCursor cursor(std::span<const uint8_t>(data, size));
    vellum::TextBuffer text{};
    int32_t value = 0;
    size_t taken = 0;
    while (cursor.takeTextField(text)) {
        fuzzRequire(std::strlen(text.data()) <= data[taken], "a text field is no longer than its length byte");
        taken += 1 + data[taken];
    }
    while (cursor.takeInt32(value))
        taken += 4;
    fuzzRequire(taken <= size, "the cursor never takes more bytes than there are");
}

bool fits(const char *text)
{
    return text != nullptr && std::strlen(text) <= VELLUM_MAX_TEXT;
}

// A cell near the end of the file, where a field cut short by the end is likeliest.
void readCells(const char *path, int32_t fileColumns, size_t size)
{
    // A count the library refuses places no cell; the reads below must fail then.
    const int32_t columns = std::clamp(fileColumns, 0, VELLUM_MAX_COLUMNS);
    const int64_t cells =
        columns > 0 ? (static_cast<int64_t>(size) - kWideArrayOffset - 4 * int64_t{columns}) / kCellSize : 0;
    const int32_t lastRow = cells > 0 ? static_cast<int32_t>(cells / columns) : 0;
    const int32_t positions[][2] = {{0, 0}, {columns - 1, lastRow}, {columns - 1, lastRow + 1}, {columns, 0}, {-1, 0}};
    for (const auto &position : positions) {
        const char *cell = PRN_ReadData(path, position[0], position[1]);
        fuzzRequire(fits(cell), "a cell text fits its buffer");
        fuzzRequire(VELLUM_LastError() == VELLUM_OK || cell[0] == '\0', "a failed cell read answers an empty text");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    walkCursor(data, size);

    store(data, size);
    const char *path = prnPath().c_str();
    const PRN_HEAD head = PRN_ReadPrnHead(path);
    const bool headRead = VELLUM_LastError() == VELLUM_OK;
    for (const char *text : {head.Text1, head.Text2, head.Text3, head.Text4, head.Text5})
        fuzzRequire(fits(text), "a header text fits its buffer");
    fuzzRequire(headRead || head.Columns == 0, "a failed header read answers zeros");

    int32_t *wide = PRN_ReadWideArray(path);
    fuzzRequire((wide != nullptr) == (VELLUM_LastError() == VELLUM_OK),
                "the wide array is there exactly when no error is set");
    PRN_FreeWideArray(wide);

    int32_t few[4] = {};
    const int32_t columns = PRN_ReadWideArrayN(path, few, 4);
    fuzzRequire((columns >= 0) == (VELLUM_LastError() == VELLUM_OK), "the counted read answers -1 exactly on failure");
    fuzzRequire(!headRead || columns < 0 || columns == head.Columns, "both reads see the same column count");

    readCells(path, headRead ? head.Columns : 0, size);
    return 0;
}
