// What both programs read of a frame's headers beyond the format itself (common/bmp_format.h):
// the colour masks each kind of header declares and where they lie, the colour table's length.
#pragma once

#include "common/bmp_format.h"

#include <windows.h>

#include <cstdint>

inline bool IsBitFields(DWORD compression) {
  return compression == BI_BITFIELDS || compression == biAlphaBitfields;
}

// The masks a frame declares from the header's byte 40 on, inside the header or after it: none
// unless bit fields of a kind that has them, 4 with an alpha mask, else 3.
DWORD MaskCount(HeaderKind kind, DWORD compression);

// Bytes of masks between the header and the colour table: a 40-byte header keeps them after it.
DWORD MaskBytesAfterHeader(HeaderKind kind, DWORD compression);

// Entries of the colour table the header asks for: 2 to the depth, or fewer where biClrUsed
// says so; none above 8 bits.
uint64_t DeclaredColourEntries(WORD bitCount, DWORD clrUsed);
