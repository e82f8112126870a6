#include "movie_capacity.h"

// winport's writer goes on past 1 GiB in OpenDML RIFFs; what it cannot hold, it refuses as a
// failed write of the frame that would not fit.
const uint64_t largestMovieBytes = UINT64_MAX;
