#pragma once

#include <cstdint>

namespace vellum {

// The error of the calling thread's last call into the library, as the host reads it back.
class LastError final
{
public:
    static void clear() noexcept;
    // Records the error and answers false, so that a failing step can `return LastError::fail(...)`.
    static bool fail(int32_t code, const char *format, ...) noexcept __attribute__((format(printf, 2, 3)));
    static int32_t code() noexcept;
    static const char *text() noexcept;
};

} // namespace vellum
