#include "LastError.h"

#include <cstdarg>
#include <cstdio>

namespace vellum {

namespace {
// Plain arrays: thread-local storage without destructors lets the host unload the library.
thread_local int32_t errorCode = 0;
thread_local char errorText[512] = "";
} // namespace

void LastError::clear() noexcept
{
    errorCode = 0;
    errorText[0] = '\0';
}

bool LastError::fail(int32_t code, const char *format, ...) noexcept
{
    errorCode = code;
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(errorText, sizeof errorText, format, arguments);
    va_end(arguments);
    return false;
}

int32_t LastError::code() noexcept
{
    return errorCode;
}

const char *LastError::text() noexcept
{
    return errorText;
}

} // namespace vellum
