// The BMP file's own records that only the loader reads, as BMP writers lay them out; the
// format itself, header kinds, stride and little-endian fields, is the programs' too
// (common/bmp_format.h).
#pragma once

#include "common/bmp_format.h"

#include <windows.h>

#include <cstdint>

namespace winport {

// The OS/2 1.x and Windows 2.x core header (12 bytes); its colour table holds RGB triples.
struct CoreHeader {
  DWORD bcSize;
  WORD bcWidth;
  WORD bcHeight;
  WORD bcPlanes;
  WORD bcBitCount;
};

// One colour-table entry after a core header.
struct RgbTriple {
  BYTE rgbtBlue;
  BYTE rgbtGreen;
  BYTE rgbtRed;
};

// What BITMAPV4HEADER (108) and BITMAPV5HEADER (124) add to BITMAPINFOHEADER first: the
// masks, then colour-space fields that a DIB section does not keep.
struct InfoHeaderMasks {
  DWORD redMask;
  DWORD greenMask;
  DWORD blueMask;
  DWORD alphaMask;
};

static_assert(sizeof(CoreHeader) == 12, "BITMAPCOREHEADER is 12 bytes on disk");
static_assert(sizeof(RgbTriple) == 3, "RGBTRIPLE is 3 bytes on disk");
static_assert(sizeof(InfoHeaderMasks) == 16, "four DWORD masks follow the 40 bytes");

}  // namespace winport
