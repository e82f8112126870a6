// BMP files built by the tests themselves, byte by byte as a writer lays them out, or as a
// fixture breaks them: the one BMP builder of the tests.
#pragma once

#include "support/little_endian.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// A BMP file: the file header, an info header of infoSize bytes, the masks and the colour table,
// a gap, the pixels, and bytes after them. The first fields come in the order tables of cases
// give them (BmpShape{width, height, bitCount, compression, infoSize, masks}).
struct BmpShape {
  LONG width = 4;
  LONG height = 2;                     // negative: top-down
  WORD bitCount = 24;
  DWORD compression = BI_RGB;
  DWORD infoSize = 40;                 // 12 (OS/2 1.x core header), 40, 52, 56, 108 or 124
  std::vector<uint32_t> masks;         // after a header of less than 52 bytes, else inside it
  std::vector<uint32_t> palette;       // 0x00RRGGBB: B, G, R, 0; B, G, R after a core header
  DWORD gap = 0;                       // bytes of 0xEE between the colour table and the pixels
  uint8_t seed = 0;                    // pixel byte i is seed + i, unless pixels are given
  LONG bfSizeDelta = 0;                // added to the true bfSize
  DWORD trailing = 0;                  // bytes after the pixels, counted in bfSize
  WORD planes = 1;
  std::optional<DWORD> clrUsed;        // none: the colour table's length
  LONG xPelsPerMeter = 2835;
  LONG yPelsPerMeter = 2835;
  std::optional<Bytes> pixels;         // exactly as stored, padding or RLE codes; biSizeImage
  uint8_t headerFill = 0x5A;           // a long header's bytes past its masks (colour space)
  DWORD csType = 0;                    // a V5 header's bV5CSType ('MBED', 'LINK'); 0: headerFill
  Bytes profile;                       // with csType: the profile, or a linked profile's name
  bool profileBeforePixels = false;    // right after the colour table, else after the trailing bytes
};

// bV5CSType of a V5 header whose profile is in the file, and of one that names a profile file.
constexpr DWORD profileEmbedded = 0x4D424544;  // 'MBED'
constexpr DWORD profileLinked = 0x4C494E4B;    // 'LINK'


Bytes MakeBmp(const BmpShape& shape);
// Bytes of one row of pixels, padded to a multiple of 4.
DWORD StrideOf(LONG width, WORD bitCount);
// Where the shape's pixels begin: bfOffBits.
DWORD PixelOffset(const BmpShape& shape);

// Where the header fields lie in a BMP file, for fixtures that read or break one (the info
// header's as a 40-byte or longer header has them).
constexpr size_t bfTypeAt = offsetof(BITMAPFILEHEADER, bfType);
constexpr size_t bfSizeAt = offsetof(BITMAPFILEHEADER, bfSize);
constexpr size_t bfOffBitsAt = offsetof(BITMAPFILEHEADER, bfOffBits);
constexpr size_t infoHeaderAt = sizeof(BITMAPFILEHEADER);
constexpr size_t biSizeAt = infoHeaderAt + offsetof(BITMAPINFOHEADER, biSize);
constexpr size_t biWidthAt = infoHeaderAt + offsetof(BITMAPINFOHEADER, biWidth);
constexpr size_t biHeightAt = infoHeaderAt + offsetof(BITMAPINFOHEADER, biHeight);
constexpr size_t biPlanesAt = infoHeaderAt + offsetof(BITMAPINFOHEADER, biPlanes);
constexpr size_t biBitCountAt = infoHeaderAt + offsetof(BITMAPINFOHEADER, biBitCount);
constexpr size_t biCompressionAt = infoHeaderAt + offsetof(BITMAPINFOHEADER, biCompression);
constexpr size_t biSizeImageAt = infoHeaderAt + offsetof(BITMAPINFOHEADER, biSizeImage);
constexpr size_t biXPelsPerMeterAt = infoHeaderAt + offsetof(BITMAPINFOHEADER, biXPelsPerMeter);
constexpr size_t biClrUsedAt = infoHeaderAt + offsetof(BITMAPINFOHEADER, biClrUsed);
// Past both headers of a 40-byte info header: where the masks, the colour table or the pixels
// begin.
constexpr size_t infoHeaderEnd = infoHeaderAt + sizeof(BITMAPINFOHEADER);
// The V5 header's colour space and profile fields.
constexpr size_t bV5CSTypeAt = infoHeaderAt + 56;
constexpr size_t bV5ProfileDataAt = infoHeaderAt + 112;
constexpr size_t bV5ProfileSizeAt = infoHeaderAt + 116;
