#pragma once

#include <cstdio>
#include <cstdlib>

// Ends the run when a parser's answer contradicts its input, so that libFuzzer keeps the input as
// a finding and a replay of the corpus fails.
inline void fuzzRequire(bool holds, const char *what)
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}
