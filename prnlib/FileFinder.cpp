/*
 * Runs glob(3) on a path that may hold wildcards and reports through found whether at least one
 * entry matched.
 */
#include "FileFinder.h"

#include "LastError.h"
#include "vellum.h"

#include <glob.h>

namespace vellum {

bool FileFinder::exists(const char *pattern, bool &found) noexcept
{
    glob_t matches{};
    const int result = glob(pattern, GLOB_NOSORT, nullptr, &matches);
    found = result == 0 && matches.gl_pathc > 0;
    if (result == 0)
        globfree(&matches);
    // GLOB_NOMATCH is an answer, not a failure: found is simply false.
    if (result == 0 || result == GLOB_NOMATCH)
        return true;
    return LastError::fail(VELLUM_E_SEARCH, "searching for '%s' failed (%s)", pattern,
                           result == GLOB_NOSPACE ? "out of memory" : "a folder could not be read");
}

} // namespace vellum
