// The kinds of BMP info header that frame writers use, by size, with what each adds to the one
// before it; and the helpers both programs read frame headers with: little-endian fields, the
// row stride, the colour masks, the colour table's length.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

// Both programs read and write the headers' structs as they lie in memory, as the files hold them
// only on a little-endian machine; a build for another stops here rather than write wrong files.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the BMP and AVI headers are written as they lie in memory: little-endian only");

struct FrameHeaderKind {
  DWORD size;
  const char* name;    // as the README lists it
  bool coreSizes;      // OS/2 1.x: 16-bit width, height, planes and depth; RGB triples
  DWORD masksInside;   // colour masks the header holds from its byte 40 on: 0, 3 or 4
  bool takesBitFields; // BI_BITFIELDS means colour masks (in OS/2 2.x it is Huffman coding)
  bool colourSpace;    // colour space, end points and gamma (V4, V5)
  bool profile;        // rendering intent, the colour profile's offset and size (V5)
  bool platformLoads;  // the platform's LoadImageA reads frames with it
};

extern const FrameHeaderKind frameHeaderKinds[];
extern const size_t frameHeaderKindCount;

// The kind of a header of size bytes; null for a size no writer uses.
const FrameHeaderKind* FindFrameHeaderKind(DWORD size);

const WORD bitmapSignature = 0x4D42;  // "BM", a BMP file's first two bytes
const DWORD biAlphaBitfields = 6;     // BI_ALPHABITFIELDS, written by some Windows CE tools
const DWORD maxColourEntries = 256;   // the colour table entries 8-bit indices reach

inline WORD ReadLe16(const BYTE* at) { return static_cast<WORD>(at[0] | at[1] << 8); }

inline DWORD ReadLe32(const BYTE* at) {
  return DWORD{at[0]} | DWORD{at[1]} << 8 | DWORD{at[2]} << 16 | DWORD{at[3]} << 24;
}

// Bytes of one stored row: rows are padded to 4 bytes.
inline uint64_t RowStride(uint64_t width, WORD bitCount) { return (width * bitCount + 31) / 32 * 4; }

inline bool IsBitFields(DWORD compression) {
  return compression == BI_BITFIELDS || compression == biAlphaBitfields;
}

// The masks a frame declares from the header's byte 40 on, inside the header or after it: none
// unless bit fields of a kind that has them, 4 with an alpha mask, else 3.
DWORD MaskCount(const FrameHeaderKind& kind, DWORD compression);

// Bytes of masks between the header and the colour table: a 40-byte header keeps them after it.
DWORD MaskBytesAfterHeader(const FrameHeaderKind& kind, DWORD compression);

// Entries of the colour table the header asks for: 2 to the depth, or fewer where biClrUsed
// says so; none above 8 bits.
uint64_t DeclaredColourEntries(WORD bitCount, DWORD clrUsed);
