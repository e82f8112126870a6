// Writes a sequence of BMP frames as the one video stream of an uncompressed AVI movie, each
// frame a key frame, loading and writing one frame at a time.
#pragma once

#include "frame_format.h"

#include <windows.h>
#include <vfw.h>

// A frame's header as the loader describes the bitmap, and what a stream format carries
// behind it: the colour masks of a bit-field bitmap, or the colour table of one of 8 bits and
// fewer.
struct FrameFormat {
  BITMAPINFOHEADER header;
  DWORD masks[3];
  RGBQUAD colours[256];
  UINT colourCount = 0;
};

// The frame being written, from its load until its write is over.
struct CurrentFrame {
  HBITMAP bitmap = nullptr;  // null while no frame is held
  void* pixels = nullptr;    // the bitmap's own pixel data, valid until it is deleted
  FrameFormat format;
  DeclaredFormat declared;   // what the file itself says
};

// The movie's handles, each null until the call that makes it succeeds.
struct MovieHandles {
  PAVIFILE file = nullptr;
  PAVISTREAM plain = nullptr;       // the stream in the file, source of the compressed one
  PAVISTREAM compressed = nullptr;  // takes the format and every frame
};

// Loads one frame file as a device-independent bitmap into frame. Reports a failure itself.
int LoadFrame(const char* name, CurrentFrame& frame);

// Creates the movie and its video stream, described by the first frame; what it made stays in
// movie for the caller to release, also after a failure, which it has reported.
int OpenMovie(const char* outputName, int rate, const FrameFormat& first, MovieHandles& movie);

// The whole run: frameCount frames from firstName on, at rate frames per second. Reports every
// outcome, "Done." included; 1 for a finished movie, 0 after a failure.
int JoinMovie(const char* firstName, const char* outputName, int frameCount, int rate);
