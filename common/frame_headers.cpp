#include "frame_headers.h"

// The 52- and 56-byte headers are Adobe's and OS/2 2.x's 64 is IBM's: writers make them, the
// platform's loader refuses them (seen under Wine too, whose loader takes 12, 40, 108 and 124).
const FrameHeaderKind frameHeaderKinds[] = {
    {12, "core (OS/2 1.x, 12 bytes)", true, 0, false, false, false, true},
    {40, "40-byte", false, 0, true, false, false, true},
    {52, "V2 (52 bytes, Adobe)", false, 3, true, false, false, false},
    {56, "V3 (56 bytes, Adobe)", false, 4, true, false, false, false},
    {64, "OS/2 2.x (64 bytes)", false, 0, false, false, false, false},
    {108, "V4 (108 bytes)", false, 4, true, true, false, true},
    {124, "V5 (124 bytes)", false, 4, true, true, true, true},
};

const size_t frameHeaderKindCount = sizeof frameHeaderKinds / sizeof frameHeaderKinds[0];

const FrameHeaderKind* FindFrameHeaderKind(DWORD size) {
  for (const FrameHeaderKind& kind : frameHeaderKinds) {
    if (kind.size == size) return &kind;
  }
  return nullptr;
}

DWORD MaskCount(const FrameHeaderKind& kind, DWORD compression) {
  if (!IsBitFields(compression) || !kind.takesBitFields) return 0;
  return compression == biAlphaBitfields || kind.masksInside >= 4 ? 4 : 3;
}

DWORD MaskBytesAfterHeader(const FrameHeaderKind& kind, DWORD compression) {
  return kind.masksInside == 0 ? 4 * MaskCount(kind, compression) : 0;
}

uint64_t DeclaredColourEntries(WORD bitCount, DWORD clrUsed) {
  if (bitCount > 8) return 0;
  uint64_t entries = uint64_t{1} << bitCount;
  return clrUsed != 0 && clrUsed < entries ? clrUsed : entries;
}
