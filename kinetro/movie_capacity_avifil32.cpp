#include "movie_capacity.h"

// Windows' AVIFile writes a movie as one RIFF whose offsets it keeps as signed 32-bit numbers:
// past 2 GiB they wrap, and the frames behind them are lost.
const uint64_t largestMovieBytes = 0x7FFFFFFF;
