// ffprobe and ffmpeg as independent readers of the movies we write.
#pragma once

#include "support/test_support.h"

#include <string>

struct MovieProbe {
  int videoStreams = 0;
  std::string codec;        // "rawvideo" for uncompressed frames
  int width = 0;
  int height = 0;
  std::string rate;         // "25/1"
  int frames = -1;          // frames ffprobe decoded
};

bool HaveFfmpeg();
MovieProbe ProbeMovie(const std::string& path);

// Every frame of the movie as ffmpeg decodes it, rows top first, three bytes B, G, R a pixel.
Bytes DecodeToBgr24(const std::string& path);

// A frame made by MakeBmp as ffmpeg would give it: top row first, B, G, R, no row padding.
// Works for 8 bits (through the colour table), 16 bits (5-5-5), 24 and 32 bits.
Bytes ExpectedBgr24(const BmpShape& shape);
