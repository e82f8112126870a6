// The BMP file's own records, as BMP writers lay them out, and little-endian field access.
#pragma once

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

constexpr WORD bmpSignature = 0x4D42;  // "BM"
constexpr DWORD fileHeaderBytes = 14;
constexpr DWORD coreHeaderBytes = 12;
constexpr DWORD infoHeaderBytes = 40;
constexpr DWORD v4HeaderBytes = 108;
constexpr DWORD v5HeaderBytes = 124;

inline WORD Get16(const uint8_t* at) { return static_cast<WORD>(at[0] | at[1] << 8); }

inline DWORD Get32(const uint8_t* at) {
  return static_cast<DWORD>(at[0]) | static_cast<DWORD>(at[1]) << 8 |
         static_cast<DWORD>(at[2]) << 16 | static_cast<DWORD>(at[3]) << 24;
}

}  // namespace winport
