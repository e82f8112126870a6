// The platform's bitmap loader under Wine beside winport's: what each makes of the same frames,
// read from the DIB section each returns (file_probe.exe's "load" under Wine, LoadImageA here).
#include "wine_session.h"

#include "support/bmp_builder.h"
#include "support/file_bytes.h"
#include "support/rle_rows_cases.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Each pixel's colour index in a section of 1, 4 or 8 bits, rows as it stores them.
std::vector<uint8_t> IndicesOf(int bits, long width, long height, const uint8_t* rows) {
  std::vector<uint8_t> indices;
  size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
  for (long y = 0; y < height; ++y) {
    const uint8_t* row = rows + y * stride;
    for (long x = 0; x < width; ++x) {
      size_t bit = static_cast<size_t>(x) * bits;
      int shift = 8 - bits - static_cast<int>(bit % 8);
      indices.push_back(static_cast<uint8_t>((row[bit / 8] >> shift) & ((1 << bits) - 1)));
    }
  }
  return indices;
}

struct LoadedIndices {
  bool loaded = false;
  std::vector<uint8_t> indices;
};

LoadedIndices UnderWine(const std::string& folder, const std::string& name) {
  ProbedName probed = ProbeNameUnderWine(folder, "load", name);
  EXPECT_TRUE(probed.probed) << "file_probe.exe did not run";
  LoadedIndices found;
  found.loaded = probed.opened && probed.sectionBits <= 8 && probed.sectionHeight > 0;
  if (!found.loaded) return found;
  Bytes bytes;
  for (size_t at = 0; at + 1 < probed.sectionHex.size(); at += 2) {
    bytes.push_back(static_cast<uint8_t>(std::strtoul(probed.sectionHex.substr(at, 2).c_str(),
                                                      nullptr, 16)));
  }
  found.indices = IndicesOf(probed.sectionBits, probed.sectionWidth, probed.sectionHeight,
                            bytes.data());
  return found;
}

LoadedIndices ByWinport(const std::string& path) {
  LoadedIndices found;
  HANDLE bitmap = LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                             LR_LOADFROMFILE | LR_CREATEDIBSECTION);
  if (bitmap == nullptr) return found;
  DIBSECTION section = {};
  if (GetObjectA(bitmap, sizeof section, &section) == sizeof section &&
      section.dsBm.bmBitsPixel <= 8 && section.dsBm.bmHeight > 0) {
    found.loaded = true;
    found.indices = IndicesOf(section.dsBm.bmBitsPixel, section.dsBm.bmWidth,
                              section.dsBm.bmHeight, static_cast<uint8_t*>(section.dsBm.bmBits));
  }
  DeleteObject(bitmap);
  return found;
}

class RleRowsUnderWine : public testing::TestWithParam<RleRowsCase> {};

// Wine keeps RLE4 frames in 4-bit sections and winport widens them to 8 bits; the indices, read
// pixel by pixel, are the same.
TEST_P(RleRowsUnderWine, ClippedAlikeByBothLoaders) {
  const RleRowsCase& c = GetParam();
  TempDir dir;
  WriteBytes(dir.Path("frame.bmp"), MakeBmp(c.frame));
  LoadedIndices wine = UnderWine(dir.Root(), "frame.bmp");
  ASSERT_TRUE(wine.loaded) << "Wine's LoadImageA refused it";
  EXPECT_EQ(wine.indices, c.indices) << "Wine";
  LoadedIndices ours = ByWinport(dir.Path("frame.bmp"));
  ASSERT_TRUE(ours.loaded);
  EXPECT_EQ(ours.indices, c.indices) << "winport";
}

INSTANTIATE_TEST_SUITE_P(WineOnly, RleRowsUnderWine, testing::ValuesIn(RleRowsCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The public suite's RLE frames whose rows run past the width ("tries to cause buffer overruns"):
// both loaders take them, with the same pixels.
TEST(WineOnly, SuiteFramesWithRowsPastTheWidthLoadAlike) {
  const std::string suite = BMPSUITE_DIR;
  if (!std::filesystem::is_directory(suite)) GTEST_SKIP() << "no BMP suite at " << suite;
  for (const char* name : {"b/badrlebis.bmp", "b/badrle4bis.bmp", "g/pal8rle.bmp",
                           "g/pal4rle.bmp"}) {
    SCOPED_TRACE(name);
    std::string path = suite + "/" + name;
    std::filesystem::path file(path);
    LoadedIndices wine = UnderWine(file.parent_path().string(), file.filename().string());
    LoadedIndices ours = ByWinport(path);
    ASSERT_TRUE(wine.loaded);
    ASSERT_TRUE(ours.loaded);
    EXPECT_EQ(ours.indices.size(), wine.indices.size());
    EXPECT_TRUE(ours.indices == wine.indices);
  }
}

}  // namespace
