// Uncompressed pixels: the file's rows are read straight into the section's buffer, then
// flipped to bottom-up and widened in place, so a frame costs its own bytes and no copy.
#include "bmp_layout.h"
#include "byte_source.h"

#include <algorithm>
#include <cstring>

namespace winport {

namespace {

// One colour mask brought to 8 bits. Narrow channels repeat their bits, so that the largest
// value becomes 255 (as 5-bit channels are commonly widened); wider ones round to the nearest.
struct ChannelScale {
  int shift = 0;
  DWORD maxValue = 0;
  uint8_t toByte[256] = {};
};

ChannelScale ScaleFor(DWORD mask) {
  ChannelScale scale;
  if (mask == 0) return scale;
  while ((mask >> scale.shift & 1) == 0) ++scale.shift;
  int bits = 0;
  while (scale.shift + bits < 32 && (mask >> (scale.shift + bits) & 1) != 0) ++bits;
  scale.maxValue = bits == 32 ? 0xFFFFFFFF : (DWORD(1) << bits) - 1;
  for (DWORD value = 0; bits <= 8 && value <= scale.maxValue; ++value) {
    DWORD wide = 0;
    for (int at = 8 - bits; at > -bits; at -= bits) {
      wide |= at >= 0 ? value << at : value >> -at;
    }
    scale.toByte[value] = static_cast<uint8_t>(wide);
  }
  return scale;
}

uint8_t Scaled(const ChannelScale& scale, DWORD pixel) {
  DWORD value = pixel >> scale.shift & scale.maxValue;
  if (scale.maxValue < 256) return scale.toByte[value];
  return static_cast<uint8_t>((uint64_t(value) * 255 + scale.maxValue / 2) / scale.maxValue);
}

struct MaskScales {
  ChannelScale red, green, blue;
};

MaskScales ScalesFor(const InfoHeaderMasks& masks) {
  return {ScaleFor(masks.redMask), ScaleFor(masks.greenMask), ScaleFor(masks.blueMask)};
}

void FlipRows(uint8_t* pixels, uint64_t stride, LONG rows) {
  for (LONG top = 0, bottom = rows - 1; top < bottom; ++top, --bottom) {
    std::swap_ranges(pixels + top * stride, pixels + (top + 1) * stride,
                     pixels + bottom * stride);
  }
}

// Backwards, so that each index is read before its byte is overwritten.
void ExpandIndexRow(const uint8_t* from, uint8_t* to, LONG width, WORD bitCount) {
  for (LONG x = width - 1; x >= 0; --x) {
    if (bitCount == 1) {
      to[x] = from[x >> 3] >> (7 - (x & 7)) & 1;
    } else {
      to[x] = x & 1 ? from[x >> 1] & 0x0F : from[x >> 1] >> 4;
    }
  }
}

void Masks16To24Row(const uint8_t* from, uint8_t* to, LONG width, const MaskScales& scales) {
  for (LONG x = width - 1; x >= 0; --x) {
    DWORD pixel = ReadLe16(from + 2 * x);
    uint8_t* out = to + 3 * x;
    out[0] = Scaled(scales.blue, pixel);
    out[1] = Scaled(scales.green, pixel);
    out[2] = Scaled(scales.red, pixel);
  }
}

// The fourth byte stays as stored where no colour mask covers it, as the platform's loader
// keeps it (an alpha byte of ImageMagick's V5 frames included), so that a movie is the same
// from both builds; where a colour channel reaches into it, it is opaque.
void Masks32ToBgrxRow(uint8_t* row, LONG width, const MaskScales& scales, bool keepFourth) {
  for (LONG x = 0; x < width; ++x) {
    uint8_t* at = row + 4 * x;
    DWORD pixel = ReadLe32(at);
    at[0] = Scaled(scales.blue, pixel);
    at[1] = Scaled(scales.green, pixel);
    at[2] = Scaled(scales.red, pixel);
    if (!keepFourth) at[3] = 0xFF;
  }
}

bool FourthByteIsFree(const InfoHeaderMasks& masks) {
  return ((masks.redMask | masks.greenMask | masks.blueMask) & 0xFF000000) == 0;
}

// Rows go last to first: the section's row i starts at or after the file's row i, so a
// widened row never reaches bytes of a row not yet converted.
void ConvertRows(const SectionPlan& plan, uint8_t* pixels) {
  MaskScales scales = ScalesFor(plan.masks);
  uint64_t pixelBytes = (uint64_t(plan.width) * plan.sectionBitCount + 7) / 8;
  for (LONG row = plan.rows - 1; row >= 0; --row) {
    const uint8_t* from = pixels + row * plan.fileStride;
    uint8_t* to = pixels + row * plan.sectionStride;
    if (plan.conversion == PixelConversion::Masks32ToBgrx) {
      Masks32ToBgrxRow(to, plan.width, scales, FourthByteIsFree(plan.masks));
    }
    if (plan.conversion == PixelConversion::Masks16To24) Masks16To24Row(from, to, plan.width, scales);
    if (plan.conversion == PixelConversion::ExpandIndices) {
      ExpandIndexRow(from, to, plan.width, plan.fileBitCount);
    }
    std::memset(to + pixelBytes, 0, plan.sectionStride - pixelBytes);  // padding is no data
  }
}

// Rows already as the section keeps them, with no padding to clear (a 24-bit frame whose width
// is a multiple of 4, an 8-bit one of width a multiple of 4) need no pass: the read was the load.
bool NeedsRowPass(const SectionPlan& plan) {
  uint64_t pixelBytes = (uint64_t(plan.width) * plan.sectionBitCount + 7) / 8;
  return plan.conversion != PixelConversion::Copy || pixelBytes != plan.sectionStride;
}

}  // namespace

bool ReadUncompressedPixels(ByteSource& source, const SectionPlan& plan, uint8_t* pixels) {
  if (!source.Read(pixels, plan.fileStride * uint64_t(plan.rows))) return false;
  if (plan.topDown) FlipRows(pixels, plan.fileStride, plan.rows);
  if (NeedsRowPass(plan)) ConvertRows(plan, pixels);
  return true;
}

}  // namespace winport
