// What a frame file declares about its pixels in its own headers. The loader widens some
// layouts (a 1-bit frame may come back as 8 bits), so frames that differ in the file can look
// alike once loaded; a movie's frames must agree in what the files say.
#pragma once

#include "common/frame_files.h"

#include <windows.h>

#include <vector>

struct DeclaredFormat {
  LONG width = 0;
  LONG rows = 0;  // the height without its sign: a top-down frame plays upright among others
  WORD bitCount = 0;
  DWORD compression = BI_RGB;
  DWORD masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha of a bit-field frame
  std::vector<BYTE> colours;      // the colour table as stored, for 8 bits and fewer
};

bool operator==(const DeclaredFormat& a, const DeclaredFormat& b);

// Reads the headers of a frame file from the start of file, whose state opened gives its size;
// false when they cannot be read, or the file is shorter than the pixels they declare, without
// a report (the loader reports such a file).
bool ReadDeclaredFormat(HANDLE file, const FileState& opened, DeclaredFormat& format);
