// ffprobe and ffmpeg as independent readers of the movies we write, and the frames they should
// give for the pixels we wrote; GStreamer as another reader of the movies, ImageMagick and Pillow
// as readers of the strips and writers of frames.
#pragma once

#include "support/bmp_builder.h"
#include "support/little_endian.h"
#include "support/process.h"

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

// A picture or a movie as another program decodes it: packed rows, top row first.
struct Decoded {
  bool read = false;
  std::string refusal;  // what the program said when it could not read the file
  int width = 0;
  int height = 0;
  Bytes pixels;  // R, G, B per pixel (GStreamer: the format it was asked for, every frame)
};

bool HaveImageMagick();
// ImageMagick's decoding of a picture, to 8-bit RGB.
Decoded MagickDecode(const std::string& path);
// Runs ImageMagick's convert with the arguments; its exit status and messages.
ProcessResult RunConvert(const std::vector<std::string>& arguments);

// Debian's python3 with Pillow (PIL), which a python3 earlier on the path may lack.
bool HavePillow();
// Runs a Python program with Pillow at hand; sys.argv[1:] are the arguments.
ProcessResult RunPillow(const std::string& program, const std::vector<std::string>& arguments);
// Pillow's decoding of a picture, to 8-bit RGB.
Decoded PillowDecode(const std::string& path);

// gst-launch-1.0 with avidemux (gstreamer1.0-tools, gstreamer1.0-plugins-good).
bool HaveGstreamer();
// Every frame of the movie as GStreamer's AVI reader decodes it, converted to format ("BGR");
// GStreamer pads each row to a multiple of 4 bytes.
Decoded GstreamerDecode(const std::string& path, const std::string& format = "BGR");
