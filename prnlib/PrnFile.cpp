/*
 * Wraps one POSIX descriptor for the length of one call: open picks flags by access mode, refuses
 * anything but a regular file and takes a non-blocking flock, and the destructor closes the
 * descriptor, which drops the lock. Reads and writes use pread and pwrite at explicit offsets,
 * looping over partial transfers and EINTR, so no shared file position matters. Each failure goes
 * to LastError with the path, which the object only borrows, so the path must outlive it.
 */
#include "PrnFile.h"

#include "LastError.h"
#include "vellum.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellum {

namespace {

int openFlags(PrnFile::Access access)
{
    // Non-blocking so that a path naming a FIFO or a device never stalls the host; the check for a
    // regular file follows.
    const int common = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    switch (access) {
    case PrnFile::Access::Read:
        return common | O_RDONLY;
    case PrnFile::Access::Write:
        return common | O_RDWR;
    case PrnFile::Access::Create:
        return common | O_RDWR | O_CREAT;
    }
    // Reached only for a value outside the three enumerators.
    return common | O_RDONLY;
}

bool lockFile(int descriptor, PrnFile::Access access, const char *path)
{
    // Readers share the lock and writers exclude everyone; LOCK_NB makes a held file fail at once
    // instead of waiting.
    const int mode = access == PrnFile::Access::Read ? LOCK_SH : LOCK_EX;
    int result;
    do {
        result = flock(descriptor, mode | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0)
        return true;
    // A conflicting lock held elsewhere gets VELLUM_E_BUSY, kept apart from genuine locking
    // errors.
    if (errno == EWOULDBLOCK)
        return LastError::fail(VELLUM_E_BUSY, "file '%s' is in use by another call", path);
    return LastError::fail(VELLUM_E_OPEN, "cannot lock file '%s': %s", path, std::strerror(errno));
}

bool requireRegularFile(int descriptor, const char *path)
{
    struct stat status
    {
    };
    if (fstat(descriptor, &status) != 0)
        return LastError::fail(VELLUM_E_OPEN, "cannot examine file '%s': %s", path, std::strerror(errno));
    // Rejects FIFOs, devices and directories, which these flags may still open.
    if (!S_ISREG(status.st_mode))
        return LastError::fail(VELLUM_E_OPEN, "'%s' is not a regular file", path);
    return true;
}

} // namespace

std::optional<PrnFile> PrnFile::open(const char *path, Access access) noexcept
{
    int descriptor;
    do {
        // For a created file, the 0666 mode is reduced by the process umask.
        descriptor = ::open(path, openFlags(access), 0666);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        LastError::fail(VELLUM_E_OPEN, "cannot open file '%s': %s", path, std::strerror(errno));
        return std::nullopt;
    }
    // Built before the checks so that its destructor closes the descriptor on each early return
    // below.
    PrnFile file(descriptor, path);
    if (!requireRegularFile(descriptor, path) || !lockFile(descriptor, access, path))
        return std::nullopt;
    return file;
}

PrnFile::PrnFile(int descriptor, const char *path) noexcept
    : descriptor_(descriptor)
    , path_(path)
{
}

PrnFile::PrnFile(PrnFile &&other) noexcept
    : descriptor_(other.descriptor_)
    , path_(other.path_)
{
    // -1 keeps the moved-from destructor from closing the descriptor a second time, which lets
    // open hand the file back inside an optional.
    other.descriptor_ = -1;
}

PrnFile::~PrnFile()
{
    // Closing the descriptor releases the lock.
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

bool PrnFile::readExact(int64_t offset, std::span<uint8_t> bytes) const noexcept
{
    std::size_t count = 0;
    if (!readUpTo(offset, bytes, count))
        return false;
    // A short read is no error for readUpTo; here it becomes one, naming where the file ended.
    if (count < bytes.size())
        return LastError::fail(VELLUM_E_READ, "file '%s' ends at %lld, before the %zu bytes at %lld", path_,
                               static_cast<long long>(offset) + static_cast<long long>(count), bytes.size(),
                               static_cast<long long>(offset));
    return true;
}

bool PrnFile::readUpTo(int64_t offset, std::span<uint8_t> bytes, std::size_t &count) const noexcept
{
    count = 0;
    while (count < bytes.size()) {
        // Each pass asks only for the remainder, at offset + count, after a partial read.
        const ssize_t got = pread(descriptor_, bytes.data() + count, bytes.size() - count,
                                  static_cast<off_t>(offset) + static_cast<off_t>(count));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return LastError::fail(VELLUM_E_READ, "cannot read file '%s': %s", path_, std::strerror(errno));
        // End of file stops the loop with count below bytes.size(), left for callers to judge.
        if (got == 0)
            break;
        count += static_cast<std::size_t>(got);
    }
    return true;
}

bool PrnFile::writeAll(int64_t offset, std::span<const uint8_t> bytes) const noexcept
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = pwrite(descriptor_, bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (put < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as failure so the loop cannot spin without progress.
        if (put <= 0)
            return LastError::fail(VELLUM_E_WRITE, "cannot write file '%s': %s", path_,
                                   put < 0 ? std::strerror(errno) : "nothing written");
        done += static_cast<std::size_t>(put);
    }
    return true;
}

bool PrnFile::truncate() const noexcept
{
    // Emptying to zero bytes before writeNew writes means no old content beyond 341 bytes
    // survives.
    if (ftruncate(descriptor_, 0) != 0)
        return LastError::fail(VELLUM_E_WRITE, "cannot empty file '%s': %s", path_, std::strerror(errno));
    return true;
}

bool PrnFile::size(int64_t &bytes) const noexcept
{
    struct stat status
    {
    };
    if (fstat(descriptor_, &status) != 0)
        return LastError::fail(VELLUM_E_READ, "cannot examine file '%s': %s", path_, std::strerror(errno));
    // Measured through the descriptor, so it sizes the file actually opened and locked.
    bytes = status.st_size;
    return true;
}

} // namespace vellum
