/*
 * Derives mask counts and colour table length from header fields alone, without reading the file.
 */
#include "common/frame_headers.h"

DWORD MaskCount(HeaderKind kind, DWORD compression) {
  if (!IsBitFields(compression) || !TakesBitFields(kind)) return 0;
  return compression == biAlphaBitfields || MasksInside(kind) >= 4 ? 4 : 3;
}

// With BI_BITFIELDS a 40-byte header gives 3 masks, so 12 bytes; V4 holds its 4 inside, so 0.
DWORD MaskBytesAfterHeader(HeaderKind kind, DWORD compression) {
  return MasksInside(kind) == 0 ? 4 * MaskCount(kind, compression) : 0;
}

uint64_t DeclaredColourEntries(WORD bitCount, DWORD clrUsed) {
  if (bitCount > 8) return 0;
  uint64_t entries = uint64_t{1} << bitCount;
  return clrUsed != 0 && clrUsed < entries ? clrUsed : entries;
}
