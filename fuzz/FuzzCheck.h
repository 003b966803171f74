#pragma once

#include <cstdio>
#include <cstdlib>

// A broken invariant is a finding: abort so libFuzzer keeps the input.
inline void fuzzCheck(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}
