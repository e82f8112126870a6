// ffprobe and ffmpeg as independent readers of the movies we write, and the frames they should
// give for the pixels we wrote.
#pragma once

#include "support/bmp_builder.h"
#include "support/little_endian.h"

#include <windows.h>

#include <string>
#include <vector>

// What ffprobe sees of a movie's streams, the frames counted by decoding them.
struct MovieProbe {
  int streams = 0;
  int videoStreams = 0;
  std::string codec;        // "rawvideo" for uncompressed frames
  int width = 0;
  int height = 0;
  std::string rate;         // "25/1"
  long frames = -1;         // frames ffprobe decoded; -1 when it could not count them
  std::string pixelFormat;  // "bgr24", "pal8", ...
};

bool HaveFfmpeg();
MovieProbe ProbeMovie(const std::string& path);

// Every frame of the movie as ffmpeg decodes it to packed rows of pixelFormat, top row first.
Bytes DecodeMovie(const std::string& path, const std::string& pixelFormat = "bgr24");

// A DIB's pixels as DecodeMovie gives them: top row first, no row padding. To "bgr24" every depth
// (1 to 8 bits through the colour table, 16 bits as 5-5-5 widened by repeating the top bits,
// 32 bits without the fourth byte); to any other format the pixels' own bytes ("rgb555le" at 16
// bits, "bgra" at 32).
Bytes AsDecoded(const Bytes& dib, const BITMAPINFOHEADER& header,
                const std::vector<RGBQUAD>& palette, const std::string& pixelFormat = "bgr24");
// A frame made by MakeBmp, as DecodeMovie gives it in bgr24.
Bytes AsDecoded(const BmpShape& shape);
