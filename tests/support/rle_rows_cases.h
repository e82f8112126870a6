// RLE frames whose rows run past the width, as ImageMagick writes frames of widths that are not a
// multiple of 4 (it encodes each row's padding), and what a loader makes of them: what lies past
// the width is dropped, the row's later codes draw nothing, and a row never wraps into the next.
// One table drives winport's decoder test and the platform's, seen under Wine.
#pragma once

#include "support/bmp_builder.h"

#include <ostream>
#include <vector>

struct RleRowsCase {
  const char* name;
  BmpShape frame;
  std::vector<uint8_t> indices;  // each pixel's colour index, bottom row first
};

inline void PrintTo(const RleRowsCase& row, std::ostream* out) { *out << row.name; }

// Sixteen distinct colours, so that every index the codes use is a colour of the table.
inline std::vector<uint32_t> RleRowsPalette() {
  std::vector<uint32_t> table;
  for (uint32_t entry = 0; entry < 16; ++entry) table.push_back(entry * 0x0F0A05);
  return table;
}

inline BmpShape RleRowsFrame(LONG width, WORD bits, Bytes codes) {
  BmpShape frame;
  frame.width = width;
  frame.height = 2;
  frame.bitCount = bits;
  frame.compression = bits == 8 ? BI_RLE8 : BI_RLE4;
  frame.pixels = std::move(codes);
  frame.palette = RleRowsPalette();
  frame.headerFill = 0;
  return frame;
}

inline std::vector<RleRowsCase> RleRowsCases() {
  const Bytes runs8 = {4, 1, 0, 0, 4, 2, 0, 0, 0, 1}, runs4 = {4, 0x12, 0, 0, 4, 0x34, 0, 0, 0, 1};
  const Bytes absolute8 = {0, 4, 1, 2, 3, 4, 0, 0, 0, 4, 5, 6, 7, 8, 0, 0, 0, 1};
  auto rle8 = [](LONG width, Bytes codes) { return RleRowsFrame(width, 8, std::move(codes)); };
  auto rle4 = [](LONG width, Bytes codes) { return RleRowsFrame(width, 4, std::move(codes)); };
  return {
      {"rle8_runs_1_past", rle8(3, runs8), {1, 1, 1, 2, 2, 2}},
      {"rle8_runs_2_past", rle8(2, runs8), {1, 1, 2, 2}},
      {"rle8_runs_3_past", rle8(1, runs8), {1, 2}},
      {"rle8_absolute_1_past", rle8(3, absolute8), {1, 2, 3, 5, 6, 7}},
      {"rle8_absolute_3_past", rle8(1, absolute8), {1, 5}},
      {"rle4_runs_1_past", rle4(3, runs4), {1, 2, 1, 3, 4, 3}},
      {"rle4_runs_2_past", rle4(2, runs4), {1, 2, 3, 4}},
      {"rle4_runs_3_past", rle4(1, runs4), {1, 3}},
      {"rle4_absolute_1_past", rle4(3, {0, 4, 0x12, 0x34, 0, 0, 0, 4, 0x56, 0x78, 0, 0, 0, 1}),
       {1, 2, 3, 5, 6, 7}},
      {"rle4_absolute_odd_3_past", rle4(1, {0, 3, 0x12, 0x30, 0, 0, 0, 3, 0x56, 0x70, 0, 0, 0, 1}),
       {1, 5}},
      {"rle8_later_codes_in_the_row_draw_nothing", rle8(3, {4, 1, 2, 3, 0, 0, 2, 4, 0, 1}),
       {1, 1, 1, 4, 4, 0}},
      {"rle8_a_row_never_wraps_into_the_next", rle8(3, {4, 1, 4, 2, 0, 1}), {1, 1, 1, 0, 0, 0}},
      {"rle8_delta_past_the_width", rle8(3, {1, 1, 0, 2, 5, 0, 1, 2, 0, 0, 0, 1}),
       {1, 0, 0, 0, 0, 0}},
  };
}
