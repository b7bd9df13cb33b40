#pragma once

namespace vellum {

// Tells whether anything matches a path that may hold wildcards.
class FileFinder final
{
public:
    // False with LastError set when the search itself fails; `found` is meaningful only on true.
    static bool exists(const char *pattern, bool &found) noexcept;
};

} // namespace vellum
