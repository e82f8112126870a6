// Stacks a sequence of equal BMP frames into one tall BMP, the strip, with the first frame on
// top, streaming one frame at a time through a single buffer.
#pragma once

#include "common/text_of.h"

#include <windows.h>

// The frame counts a strip takes, as macros: the refusal of any other is made of the same
// figures.
#define STRIP_MIN_FRAMES 2
#define STRIP_MAX_FRAMES 99
const char invalidStripFrameCount[] = "Invalid frame count (valid range: " TEXT_OF(
    STRIP_MIN_FRAMES) ".." TEXT_OF(STRIP_MAX_FRAMES) ")";

// Writes the strip of frameCount frames to outputName. Reports every outcome, "Done."
// included; returns 1 for a finished strip, 0 after a failure.
int JoinStrip(const char* firstName, const char* outputName, int frameCount);
