// Writes the seed corpus of strip_engine_fuzz into the folder named as its argument: one small
// frame of every kind Stackle stacks, so that fuzzing starts past the header checks. Built with
// the tests' own BMP builder; odd widths put padding in every row.
#include "support/bmp_builder.h"
#include "support/file_bytes.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Seed {
  const char* name;
  BmpShape shape;
};

std::vector<uint32_t> Greys(int count) {
  std::vector<uint32_t> palette;
  for (int at = 0; at < count; ++at) {
    palette.push_back(0x010101u * uint32_t(at * 255 / (count - 1)));
  }
  return palette;
}

BmpShape Shape(WORD bitCount, DWORD infoSize, DWORD compression = BI_RGB,
               std::vector<uint32_t> masks = {}) {
  BmpShape shape;
  shape.width = 5;
  shape.height = 3;
  shape.bitCount = bitCount;
  shape.infoSize = infoSize;
  shape.compression = compression;
  shape.masks = std::move(masks);
  if (bitCount <= 8) shape.palette = Greys(bitCount == 8 ? 16 : 1 << bitCount);
  return shape;
}

BmpShape TopDown(BmpShape shape) {
  shape.height = -shape.height;
  return shape;
}

const std::vector<uint32_t> masks565 = {0xF800, 0x07E0, 0x001F};
const std::vector<uint32_t> masks888 = {0x00FF0000, 0x0000FF00, 0x000000FF};

std::vector<Seed> Seeds() {
  return {
      {"pal1.bmp", Shape(1, 40)},
      {"pal4.bmp", Shape(4, 40)},
      {"pal8_short_table.bmp", Shape(8, 40)},
      {"pal8_v4.bmp", Shape(8, 108)},
      {"rgb24.bmp", Shape(24, 40)},
      {"rgb24_top_down.bmp", TopDown(Shape(24, 40))},
      {"rgb24_v4.bmp", Shape(24, 108)},
      {"rgb24_v5.bmp", Shape(24, 124)},
      {"rgb32.bmp", Shape(32, 40)},
      {"bitfields16_565.bmp", Shape(16, 40, BI_BITFIELDS, masks565)},
      {"bitfields16_565_v5.bmp", Shape(16, 124, BI_BITFIELDS, masks565)},
      {"bitfields32_v4.bmp", Shape(32, 108, BI_BITFIELDS, masks888)},
      {"bitfields32_v5_top_down.bmp", TopDown(Shape(32, 124, BI_BITFIELDS, masks888))},
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: strip_seed_writer <folder>\n");
    return 2;
  }
  std::vector<Seed> seeds = Seeds();
  for (const Seed& seed : seeds) {
    std::string path = std::string(argv[1]) + "/" + seed.name;
    WriteBytes(path, MakeBmp(seed.shape));
    if (!Exists(path)) {
      std::fprintf(stderr, "strip_seed_writer: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  std::printf("wrote %zu seeds\n", seeds.size());
  return 0;
}
