// The exported C functions: each checks its arguments, opens the file and hands the work to
// PrnDocument; failures leave a neutral result and the thread's LastError.
#include "vellum.h"

#include "DesktopOpener.h"
#include "FileFinder.h"
#include "LastError.h"
#include "PrnDocument.h"
#include "PrnFile.h"
#include "TextBuffer.h"

#include <cstdlib>

using vellum::LastError;
using vellum::PrnDocument;
using vellum::PrnFile;

namespace {

// Texts handed to the host stay here until the same thread's next read of the same kind.
thread_local PrnDocument::HeadTexts headTexts;
// readCell writes straight into this buffer, and PRN_ReadData returns its address.
thread_local vellum::TextBuffer cellText;

bool requirePath(const char *path)
{
    // An empty path is refused here, giving VELLUM_E_ARGUMENT rather than an open error.
    if (path == nullptr || *path == '\0')
        return LastError::fail(VELLUM_E_ARGUMENT, "no file path given");
    return true;
}

// Opens the file for one call and runs `work` on it; false when any step fails.
template <typename Work> bool withDocument(const char *path, PrnFile::Access access, Work work)
{
    // Cleared first, so a success leaves code 0 and empty text even after an earlier failure on
    // this thread.
    LastError::clear();
    if (!requirePath(path))
        return false;
    // The PrnFile lives until this function returns, so the lock covers all of work and is
    // released afterwards.
    const auto file = PrnFile::open(path, access);
    // When open fails, work never runs and LastError already holds the open error.
    return file && work(PrnDocument(*file));
}

PRN_HEAD emptyHead()
{
    // Resetting the thread's buffers makes the returned texts empty strings, never null pointers.
    for (auto &text : headTexts)
        text[0] = '\0';
    const auto &t = headTexts;
    return PRN_HEAD{0, 0, 0, 0, t[0].data(), t[1].data(), t[2].data(), t[3].data(), t[4].data()};
}

} // namespace

extern "C" {

int32_t VELLUM_LastError(void) noexcept
{
    return LastError::code();
}

const char *VELLUM_LastErrorText(void) noexcept
{
    return LastError::text();
}

int32_t VELLUM_CheckFile(const char *path) noexcept
{
    LastError::clear();
    bool found = false;
    // Through &&, found is read only after both checks succeed; any failure, an empty path
    // included, answers 0.
    return requirePath(path) && vellum::FileFinder::exists(path, found) && found ? 1 : 0;
}

void VELLUM_OpenPrnFile(const char *file, const char * /*parameters*/) noexcept
{
    LastError::clear();
    // DesktopOpener records its own errors in LastError; the C function returns nothing, so its
    // result is dropped.
    vellum::DesktopOpener::open(file);
}

void PRN_NewFile(const char *path) noexcept
{
    withDocument(path, PrnFile::Access::Create, [](const PrnDocument &document) { return document.writeNew(); });
}

void PRN_WritePrnHead(const char *path, PRN_HEAD head) noexcept
{
    withDocument(path, PrnFile::Access::Write, [&](const PrnDocument &document) { return document.writeHead(head); });
}

PRN_HEAD PRN_ReadPrnHead(const char *path) noexcept
{
    PRN_HEAD head = emptyHead();
    const bool read = withDocument(path, PrnFile::Access::Read,
                                   [&](const PrnDocument &document) { return document.readHead(head, headTexts); });
    // emptyHead runs again on failure because readHead may already have changed some of headTexts.
    return read ? head : emptyHead();
}

void PRN_WriteWideArray(const char *path, const int32_t *values) noexcept
{
    withDocument(path, PrnFile::Access::Write,
                 [&](const PrnDocument &document) { return document.writeWideArray(values); });
}

int32_t *PRN_ReadWideArray(const char *path) noexcept
{
    // values changes only on a successful read, so the host gets null on every failure.
    int32_t *values = nullptr;
    withDocument(path, PrnFile::Access::Read,
                 [&](const PrnDocument &document) { return document.readWideArray(values); });
    return values;
}

int32_t PRN_WriteWideArrayN(const char *path, const int32_t *values, int32_t count) noexcept
{
    int32_t columns = 0;
    const bool written = withDocument(path, PrnFile::Access::Write, [&](const PrnDocument &document) {
        return document.writeWideArray(values, count, columns);
    });
    // -1 can never be a column count, which lies between 0 and VELLUM_MAX_COLUMNS.
    return written ? columns : -1;
}

int32_t PRN_ReadWideArrayN(const char *path, int32_t *values, int32_t count) noexcept
{
    int32_t columns = 0;
    const bool read = withDocument(path, PrnFile::Access::Read, [&](const PrnDocument &document) {
        return document.readWideArray(values, count, columns);
    });
    return read ? columns : -1;
}

void PRN_FreeWideArray(int32_t *values) noexcept
{
    // The array came from std::malloc in readWideArray, so std::free releases it and ignores null.
    std::free(values);
}

void PRN_WriteData(const char *path, int32_t column, int32_t row, const char *text) noexcept
{
    withDocument(path, PrnFile::Access::Write,
                 [&](const PrnDocument &document) { return document.writeCell(column, row, text); });
}

const char *PRN_ReadData(const char *path, int32_t column, int32_t row) noexcept
{
    const bool read = withDocument(path, PrnFile::Access::Read, [&](const PrnDocument &document) {
        return document.readCell(column, row, cellText);
    });
    // readCell may have changed cellText before failing; clearing its first byte yields an empty
    // text.
    if (!read)
        cellText[0] = '\0';
    return cellText.data();
}

} // extern "C"
