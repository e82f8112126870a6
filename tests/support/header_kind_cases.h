// One table of BMP info header sizes and which of our readers take a frame with each, as the
// public descriptions of the format and the platform's loader (seen under Wine) have them: the
// cases that drive the tests of Stackle's reader, Kinetro's, winport's decoder and the platform.
#pragma once

#include "support/bmp_builder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

struct HeaderKindCase {
  const char* name;
  DWORD size;
  bool known;     // a kind writers use: Kinetro's own check of the declared format takes it
  bool stackle;   // Stackle stacks it: a known kind but the core header
  bool platform;  // the platform's LoadImageA, and so winport's decoder, reads it
};

inline void PrintTo(const HeaderKindCase& row, std::ostream* out) { *out << row.name; }

inline std::vector<HeaderKindCase> HeaderKindCases() {
  return {
      {"core_12", 12, true, false, true},
      {"info_40", 40, true, true, true},
      {"between_41", 41, false, false, false},
      {"adobe_v2_52", 52, true, true, false},
      {"adobe_v3_56", 56, true, true, false},
      {"os2_v2_64", 64, true, true, false},
      {"between_66", 66, false, false, false},
      {"between_100", 100, false, false, false},
      {"v4_108", 108, true, true, true},
      {"v5_124", 124, true, true, true},
      {"past_v5_128", 128, false, false, false},
  };
}

// A 24-bit 4 x 4 frame with a header of the case's size; seed sets its pixels. Tall enough that
// a core file holds the 40 bytes a reader of info headers reads first.
inline Bytes HeaderKindFrame(const HeaderKindCase& row, uint8_t seed = 0) {
  BmpShape shape{4, 4, 24, BI_RGB, row.size};
  shape.seed = seed;
  return MakeBmp(shape);
}

inline std::string HeaderKindCaseName(const testing::TestParamInfo<HeaderKindCase>& info) {
  return info.param.name;
}
