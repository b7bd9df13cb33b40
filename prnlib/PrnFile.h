#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace vellum {

// One open, locked PRN file for the length of one call. Every failure is recorded in LastError
// with the file's path.
class PrnFile final
{
public:
    enum class Access {
        Read,   // existing file, shared lock
        Write,  // existing file, exclusive lock
        Create, // created when missing, exclusive lock
    };

    static std::optional<PrnFile> open(const char *path, Access access) noexcept;

    PrnFile(PrnFile &&other) noexcept;
    PrnFile &operator=(PrnFile &&) = delete;
    PrnFile(const PrnFile &) = delete;
    PrnFile &operator=(const PrnFile &) = delete;
    ~PrnFile();

    // Fails with VELLUM_E_READ when the file ends before `bytes` is filled.
    bool readExact(int64_t offset, std::span<uint8_t> bytes) const noexcept;
    // Reads what there is, up to the size of `bytes`; `count` tells how much.
    bool readUpTo(int64_t offset, std::span<uint8_t> bytes, std::size_t &count) const noexcept;
    bool writeAll(int64_t offset, std::span<const uint8_t> bytes) const noexcept;
    bool truncate() const noexcept;
    bool size(int64_t &bytes) const noexcept;

private:
    PrnFile(int descriptor, const char *path) noexcept;

    int descriptor_;
    const char *path_;
};

} // namespace vellum
