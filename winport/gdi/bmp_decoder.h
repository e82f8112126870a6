// Our BMP decoder, behind LoadImageA. It accepts what BMP writers produce (core and info
// headers, 1 to 32 bits, RLE and bit fields, either row order) and gives the DIB section's
// contents in one layout the AVI format describes fully: bottom-up, BI_RGB, 8-bit with a
// colour table, 16-bit 5-5-5, 24-bit or 32-bit B,G,R,X.
#pragma once

#include <windows.h>

#include "pixel_memory.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace winport {

class ByteSource;

struct DecodedBitmap {
  BITMAPINFOHEADER header{};       // as GetObjectA reports it in dsBmih
  std::vector<RGBQUAD> colours;    // 8-bit sections only: the file's table, at most 256
  PixelBuffer pixels;              // header.biSizeImage bytes, rows padded to 4 bytes
};

// Each returns false for any file it cannot take; out is then left empty.
bool DecodeBmp(ByteSource& source, DecodedBitmap& out);
bool DecodeBmpFile(LPCSTR name, DecodedBitmap& out);
bool DecodeBmpFromMemory(const uint8_t* data, size_t size, DecodedBitmap& out);

}  // namespace winport
