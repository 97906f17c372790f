#pragma once

// The fuzz targets stop at the first broken rule with a message, so that libFuzzer keeps the
// input that broke it.

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, what)                                                            \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: broken rule: %s\n", __FILE__, __LINE__, what);        \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)
