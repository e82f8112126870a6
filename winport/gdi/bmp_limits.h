// The BMP decoder's limits, in one place: the most a file may declare before the decoder
// refuses it. Every size is checked against these before anything is allocated.
#pragma once

#include "bmp_format.h"

#include <cstdint>

namespace winport {

// One frame's DIB section. A movie frame must fit one RIFF of the AVI with room to spare (the
// AVI writer starts a new RIFF at 1 GiB), so a larger section is no frame of ours.
constexpr uint64_t maxSectionBytes = uint64_t(1) << 30;

// Width and height have no bound of their own below the section's: a section row takes at
// least a byte a pixel (indices widen to 8 bits) and at least 4 bytes (rows are padded to 4),
// so these are the largest that maxSectionBytes leaves. Checked first, so that no size is
// ever formed from a field that cannot pass.
constexpr LONG maxFrameWidth = LONG(maxSectionBytes);
constexpr LONG maxFrameRows = LONG(maxSectionBytes / 4);

// RLE sections. RLE is for 4- and 8-bit palette pictures, and codes claim any size in a few
// bytes: a file of 4 million end-of-line codes (8 MiB) skips 4 million rows. 64 MiB is an
// 8192 x 8192 8-bit frame, beyond an 8K UHD frame (7680 x 4320, 32 MiB), which no RLE frame set
// comes near; bounded so, such a file costs at most 64 MiB, zeroed once.
constexpr uint64_t maxRleSectionBytes = uint64_t(64) << 20;
// Any RLE section up to this is taken however few bytes made it: an 8-bit 4K frame (16 MiB),
// blank or not.
constexpr uint64_t rleFreeBytes = uint64_t(16) << 20;
// Beyond that, each byte consumed may pay for this many section bytes. A 255-pixel run takes
// 2 bytes (127.5 pixels a byte), so pictures drawn with runs stay under it. End-of-line and
// delta codes skip whole rows in 2 or 4 bytes and pay as much: for a file made of them it is
// maxRleSectionBytes that bounds the cost.
constexpr uint64_t maxRleExpansion = 128;

// Colour table entries: 8-bit indices reach 256; a file whose biClrUsed says more is cut there.
constexpr DWORD maxColourTableEntries = 256;

// Info headers: the largest version writers use is BITMAPV5HEADER; other sizes are refused.
constexpr DWORD maxInfoHeaderBytes = HeaderSize(HeaderKind::v5);

}  // namespace winport
