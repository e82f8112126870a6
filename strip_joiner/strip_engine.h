// Stacks a sequence of equal BMP frames into one tall BMP, the strip, with the first frame on
// top, streaming one frame at a time through a single buffer.
#pragma once

#include "file_handle.h"

#include <windows.h>

#include <vector>

// One frame's headers as read, up to its pixels.
struct FrameHeaders {
  BITMAPFILEHEADER fileHeader;
  BITMAPINFOHEADER infoHeader;
  std::vector<BYTE> headerTail;  // bytes 54 to bfOffBits: rest of a longer header, masks, colours
};

// How a frame's pixel bytes are to be read: what every frame must share with the first.
struct PixelLayout {
  WORD bitCount = 0;
  DWORD compression = BI_RGB;
  std::vector<BYTE> masks;    // colour masks of a bit-field frame
  std::vector<BYTE> palette;  // the colour table entries its pixels can index
};

// The first frame's size and layout; width and height 0 until the first header read sets them.
struct StripReference {
  LONG width = 0;
  LONG height = 0;
  PixelLayout layout;
};

// Opens a frame file into file and reads its headers; afterwards the file stands at the
// frame's pixels. Reports a failure itself and returns 0; file then still holds what it opened.
int ReadFrameHeaders(FileHandle& file, const char* name, FrameHeaders& headers,
                     StripReference& reference);

// Writes the strip of frameCount frames to outputName. Reports every outcome, "Done."
// included; returns 1 for a finished strip, 0 after a failure.
int JoinStrip(const char* firstName, const char* outputName, int frameCount);
