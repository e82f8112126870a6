// Movies in the formats Kinetro never writes (its bitmap loader widens 1- and 4-bit frames to 8
// bits and 5-6-5 frames to 24), written through the AVIFile calls as the movie engine calls them.
#pragma once

#include <windows.h>

#include <string>

// frames frames of width x height at bits (1, 4 or 8 with a colour table; 16 with 5-6-5 masks
// as BI_BITFIELDS), each frame's bytes its own, at fps frames per second.
void WriteMovieThroughCalls(const std::string& path, LONG width, LONG height, WORD bits,
                            int frames, DWORD fps);
