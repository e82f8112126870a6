// The BMP format as both readers know it, the programs' (common/, stackle/, kinetro/) and
// winport's bitmap loader (winport/gdi/): the kinds of info header that frame writers use,
// named by their size, and what each holds; the row stride; little-endian fields. Header only,
// with nothing but the Win32 types beneath it, so that the loader below the programs shares it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

// Both readers read and write the headers' structs as they lie in memory, as the files hold
// them only on a little-endian machine; a build for another stops here rather than write wrong
// files.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the BMP and AVI headers are written as they lie in memory: little-endian only");

// The info headers writers make, by their size in bytes.
enum class HeaderKind : DWORD {
  core = 12,      // OS/2 1.x: 16-bit width, height, planes and depth; RGB triples
  info = 40,      // BITMAPINFOHEADER
  adobeV2 = 52,   // Adobe's: the RGB masks inside
  adobeV3 = 56,   // Adobe's: the alpha mask too
  os2v2 = 64,     // OS/2 2.x: compression 3 is Huffman coding there, not bit fields
  v4 = 108,       // BITMAPV4HEADER: masks, colour space
  v5 = 124,       // BITMAPV5HEADER: and the rendering intent and colour profile
};

constexpr HeaderKind headerKinds[] = {HeaderKind::core,    HeaderKind::info, HeaderKind::adobeV2,
                                      HeaderKind::adobeV3, HeaderKind::os2v2, HeaderKind::v4,
                                      HeaderKind::v5};

// The kind of a header of size bytes; none for a size no writer uses.
constexpr std::optional<HeaderKind> FindHeaderKind(DWORD size) {
  for (HeaderKind kind : headerKinds) {
    if (static_cast<DWORD>(kind) == size) return kind;
  }
  return std::nullopt;
}

constexpr DWORD HeaderSize(HeaderKind kind) { return static_cast<DWORD>(kind); }

constexpr bool HasCoreSizes(HeaderKind kind) { return kind == HeaderKind::core; }

// Colour masks the header holds from its byte 40 on: 0, 3 or 4.
constexpr DWORD MasksInside(HeaderKind kind) {
  switch (kind) {
    case HeaderKind::adobeV2: return 3;
    case HeaderKind::adobeV3: case HeaderKind::v4: case HeaderKind::v5: return 4;
    default: return 0;
  }
}

// Whether BI_BITFIELDS means colour masks: not in OS/2's headers.
constexpr bool TakesBitFields(HeaderKind kind) {
  return kind != HeaderKind::core && kind != HeaderKind::os2v2;
}

// The rendering intent and the colour profile's offset and size (V5).
constexpr bool HoldsProfile(HeaderKind kind) { return kind == HeaderKind::v5; }

// The platform's bitmap loader reads frames with it: Adobe's 52- and 56-byte headers and OS/2
// 2.x's 64 are refused there (seen under Wine too, whose loader takes 12, 40, 108 and 124).
constexpr bool PlatformLoads(HeaderKind kind) {
  return kind == HeaderKind::core || kind == HeaderKind::info || kind == HeaderKind::v4 ||
         kind == HeaderKind::v5;
}

// As the README lists it.
constexpr const char* HeaderKindName(HeaderKind kind) {
  switch (kind) {
    case HeaderKind::core: return "core (OS/2 1.x, 12 bytes)";
    case HeaderKind::info: return "40-byte";
    case HeaderKind::adobeV2: return "V2 (52 bytes, Adobe)";
    case HeaderKind::adobeV3: return "V3 (56 bytes, Adobe)";
    case HeaderKind::os2v2: return "OS/2 2.x (64 bytes)";
    case HeaderKind::v4: return "V4 (108 bytes)";
    case HeaderKind::v5: return "V5 (124 bytes)";
  }
  return "";
}

constexpr WORD bitmapSignature = 0x4D42;  // "BM", a BMP file's first two bytes
constexpr DWORD fileHeaderBytes = 14;
constexpr DWORD biAlphaBitfields = 6;     // BI_ALPHABITFIELDS, written by some Windows CE tools
constexpr DWORD maxColourEntries = 256;   // the colour table entries 8-bit indices reach

inline WORD ReadLe16(const BYTE* at) { return static_cast<WORD>(at[0] | at[1] << 8); }

inline DWORD ReadLe32(const BYTE* at) {
  return DWORD{at[0]} | DWORD{at[1]} << 8 | DWORD{at[2]} << 16 | DWORD{at[3]} << 24;
}

// Bytes of one stored row: rows are padded to 4 bytes.
constexpr uint64_t RowStride(uint64_t width, WORD bitCount) {
  return (width * bitCount + 31) / 32 * 4;
}
