// What a BMP file's headers declare, and the DIB section planned from them: the records the
// decoder's stages pass along.
#pragma once

#include "bmp_format.h"
#include "bmp_limits.h"

#include <cstdint>
#include <vector>

namespace winport {

class ByteSource;

// The fields of whichever header version the file carries, widened to the info header's.
struct DeclaredBitmap {
  DWORD offBits = 0;       // bfOffBits
  DWORD headerBytes = 0;   // biSize or bcSize
  LONG width = 0;
  LONG height = 0;         // negative: top-down
  WORD planes = 0;
  WORD bitCount = 0;
  DWORD compression = BI_RGB;
  DWORD clrUsed = 0;
  LONG xPelsPerMeter = 0;
  LONG yPelsPerMeter = 0;
  InfoHeaderMasks masks{};
  uint64_t tableOffset = 0;  // where the colour table starts: after the header and any masks
};

enum class PixelConversion {
  Copy, ExpandIndices, Masks16To24, Masks32ToBgrx, Rle8, Rle4
};

struct SectionPlan {
  PixelConversion conversion = PixelConversion::Copy;
  LONG width = 0;
  LONG rows = 0;
  bool topDown = false;
  WORD fileBitCount = 0;
  WORD sectionBitCount = 0;
  uint64_t fileStride = 0;
  uint64_t sectionStride = 0;
  uint64_t sectionBytes = 0;
  InfoHeaderMasks masks{};
};

bool ReadFileHeader(ByteSource& source, DeclaredBitmap& declared);
bool ReadInfoHeader(ByteSource& source, DeclaredBitmap& declared);
bool PlanSection(const DeclaredBitmap& declared, uint64_t fileLength, SectionPlan& plan);
bool ReadColourTable(ByteSource& source, const DeclaredBitmap& declared,
                     std::vector<RGBQUAD>& colours);
bool ReadUncompressedPixels(ByteSource& source, const SectionPlan& plan, uint8_t* pixels);
bool DecodeRlePixels(ByteSource& source, const SectionPlan& plan, uint8_t* pixels);

}  // namespace winport
