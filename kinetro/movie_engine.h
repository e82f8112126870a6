// Writes a sequence of BMP frames as the one video stream of an uncompressed AVI movie, each
// frame a key frame, loading and writing one frame at a time.
#pragma once

#include "common/text_of.h"

#include <windows.h>

// The frame counts and rates a movie takes, as macros: the refusals are made of the same
// figures.
#define MOVIE_MIN_FRAMES 2
#define MOVIE_MAX_FRAMES 999
#define MOVIE_MIN_RATE 10
const char invalidMovieFrameCount[] = "Invalid frame count (valid range: " TEXT_OF(
    MOVIE_MIN_FRAMES) ".." TEXT_OF(MOVIE_MAX_FRAMES) ")";
const char invalidMovieRate[] = "Invalid frame per second (must be >= " TEXT_OF(MOVIE_MIN_RATE) ")";

// The whole run: frameCount frames from firstName on, at rate frames per second. Reports every
// outcome, "Done." included; 1 for a finished movie, 0 after a failure.
int JoinMovie(const char* firstName, const char* outputName, int frameCount, int rate);
