// The largest movie the platform's AVI file library writes whole. Each build links the one
// definition that fits its library.
#pragma once

#include <cstdint>

extern const uint64_t largestMovieBytes;
