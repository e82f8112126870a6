// The BMP decoder from memory: each header kind and pixel layout against byte layouts worked
// out by hand, and malformed files, each named for its defect, failing cleanly; and from a file,
// through its read buffer, against the same bytes from memory.
#include "bmp_decoder.h"
#include "support/bmp_builder.h"
#include "support/file_bytes.h"
#include "support/header_kind_cases.h"
#include "support/rle_rows_cases.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using winport::DecodedBitmap;
using winport::DecodeBmpFromMemory;

struct LayoutCase {
  std::string name;
  BmpShape file;
  WORD sectionBits;
  Bytes sectionPixels;             // bottom-up, rows padded to 4 bytes
  std::vector<uint32_t> colours;   // 0x00RRGGBB
};

// Reports name the case, not the bytes of the record.
void PrintTo(const LayoutCase& row, std::ostream* out) { *out << row.name; }

// The pixels exactly as given, no colours counted in biClrUsed, the colour space fields zero.
BmpShape Fixture(LONG width, LONG height, WORD bits, DWORD compression, Bytes pixels) {
  BmpShape f;
  f.width = width, f.height = height, f.bitCount = bits, f.compression = compression;
  f.pixels = std::move(pixels);
  f.clrUsed = 0;
  f.headerFill = 0;
  return f;
}

BmpShape WithPalette(BmpShape f, std::vector<uint32_t> palette, DWORD clrUsed = 0) {
  f.palette = std::move(palette), f.clrUsed = clrUsed;
  return f;
}

BmpShape WithMasks(BmpShape f, std::vector<uint32_t> masks, DWORD infoSize = 40) {
  f.masks = std::move(masks), f.infoSize = infoSize;
  return f;
}

BmpShape WithHeader(BmpShape f, DWORD infoSize) {
  f.infoSize = infoSize;
  return f;
}

const std::vector<uint32_t> twoColours = {0x102030, 0xFFEEDD};

// 256 colours that all differ, the last unlike any other.
std::vector<uint32_t> FullTable() {
  std::vector<uint32_t> table;
  for (uint32_t entry = 0; entry < 256; ++entry) {
    table.push_back(entry << 16 | (255 - entry) << 8 | 7);
  }
  return table;
}

std::vector<LayoutCase> LayoutCases() {
  return {
      {"pal1_odd_width_to_indices",  // stray bits past the width and in the padding
       WithPalette(Fixture(3, 2, 1, BI_RGB, {0xBF, 0xFF, 0xFF, 0xFF, 0x7F, 0xEE, 0xEE, 0xEE}),
                   twoColours),
       8, {1, 0, 1, 0, 0, 1, 1, 0}, twoColours},
      {"pal4_short_table",
       WithPalette(Fixture(3, 1, 4, BI_RGB, {0x12, 0x3F, 0xFF, 0xFF}), {1, 2, 3, 4}, 4),
       8, {1, 2, 3, 0}, {1, 2, 3, 4}},
      {"pal8_top_down_to_bottom_up",
       WithPalette(Fixture(2, -2, 8, BI_RGB, {1, 0, 0, 0, 0, 1, 0, 0}), twoColours),
       8, {0, 1, 0, 0, 1, 0, 0, 0}, twoColours},
      {"rgb16_555_stays", Fixture(1, 1, 16, BI_RGB, {0x1F, 0x7C, 0, 0}), 16, {0x1F, 0x7C, 0, 0}, {}},
      {"bitfields16_555_stays",
       WithMasks(Fixture(1, 1, 16, BI_BITFIELDS, {0xE0, 0x03, 0, 0}), {0x7C00, 0x03E0, 0x001F}),
       16, {0xE0, 0x03, 0, 0}, {}},
      {"bitfields16_565_to_24",
       WithMasks(Fixture(3, 1, 16, BI_BITFIELDS, {0x00, 0xF8, 0xE0, 0x07, 0x10, 0x84, 0, 0}),
                 {0xF800, 0x07E0, 0x001F}),
       24, {0, 0, 0xFF, 0, 0xFF, 0, 0x84, 0x82, 0x84, 0, 0, 0}, {}},
      {"bitfields16_565_in_v4_header",
       WithMasks(Fixture(1, 1, 16, BI_BITFIELDS, {0x1F, 0, 0, 0}), {0xF800, 0x07E0, 0x001F}, 108),
       24, {0xFF, 0, 0, 0}, {}},
      {"rgb24_padding_cleared", Fixture(1, 2, 24, BI_RGB, {1, 2, 3, 0xAA, 4, 5, 6, 0xBB}),
       24, {1, 2, 3, 0, 4, 5, 6, 0}, {}},
      // The fourth byte is kept as stored, as the platform's loader keeps it: a movie of the
      // frames is then the same from both builds.
      {"rgb32_fourth_byte_kept", Fixture(2, 1, 32, BI_RGB, {0x10, 0x20, 0x30, 0x40, 1, 2, 3, 0}),
       32, {0x10, 0x20, 0x30, 0x40, 1, 2, 3, 0}, {}},
      {"rgb32_in_v5_header_fourth_byte_kept",
       WithHeader(Fixture(1, 1, 32, BI_RGB, {0x10, 0x20, 0x30, 0x80}), 124),
       32, {0x10, 0x20, 0x30, 0x80}, {}},
      {"bitfields32_xbgr_in_v5_header_fourth_byte_kept",
       WithMasks(Fixture(1, 1, 32, BI_BITFIELDS, {0x11, 0x22, 0x33, 0x44}),
                 {0x000000FF, 0x0000FF00, 0x00FF0000}, 124),
       32, {0x33, 0x22, 0x11, 0x44}, {}},
      // A colour channel in the fourth byte leaves nothing of it to keep: it is opaque.
      {"bitfields32_rgbx_fourth_byte_opaque",
       WithMasks(Fixture(1, 1, 32, BI_BITFIELDS, {0x44, 0x33, 0x22, 0x11}),
                 {0xFF000000, 0x00FF0000, 0x0000FF00}, 124),
       32, {0x33, 0x22, 0x11, 0xFF}, {}},
      {"bitfields32_10_bit_channels_round",  // 3 of 1023 is nearer 1 of 255 than 0
       WithMasks(Fixture(1, 1, 32, BI_BITFIELDS, {0x03, 0x00, 0xF8, 0x3F}),
                 {0x3FF00000, 0x000FFC00, 0x000003FF}),
       32, {0x01, 0x80, 0xFF, 0xFF}, {}},
      {"bitfields32_in_v4_header",
       WithMasks(Fixture(1, 1, 32, BI_BITFIELDS, {0x30, 0x20, 0x10, 0x00}),
                 {0x00FF0000, 0x0000FF00, 0x000000FF}, 108),
       32, {0x30, 0x20, 0x10, 0x00}, {}},
      {"core_header_8_bit_triples",
       WithHeader(WithPalette(Fixture(2, 1, 8, BI_RGB, {1, 0, 0, 0}), twoColours), 12),
       8, {1, 0, 0, 0}, twoColours},
      {"core_header_24_bit", WithHeader(Fixture(1, 1, 24, BI_RGB, {1, 2, 3, 0}), 12),
       24, {1, 2, 3, 0}, {}},
      {"v4_header_8_bit",
       WithHeader(WithPalette(Fixture(1, 1, 8, BI_RGB, {1, 0, 0, 0}), twoColours), 108),
       8, {1, 0, 0, 0}, twoColours},
      {"pal8_full_table_index_255",
       WithPalette(Fixture(2, 1, 8, BI_RGB, {255, 0, 0, 0}), FullTable(), 256), 8,
       {255, 0, 0, 0}, FullTable()},
      {"rle8_runs_absolute_delta",
       WithPalette(Fixture(4, 3, 8, BI_RLE8,
                           {3, 5, 0, 0, 0, 3, 7, 8, 9, 0, 0, 0, 0, 2, 2, 0, 1, 6, 0, 1}),
                   twoColours),
       8, {5, 5, 5, 0, 7, 8, 9, 0, 0, 0, 6, 0}, twoColours},
      {"rle8_no_end_code_after_last_row",
       WithPalette(Fixture(1, 1, 8, BI_RLE8, {1, 7, 0, 0}), twoColours),
       8, {7, 0, 0, 0}, twoColours},
      {"rle4_runs_and_absolute",
       WithPalette(Fixture(5, 2, 4, BI_RLE4, {5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 1}),
                   twoColours),
       8, {1, 2, 1, 2, 1, 0, 0, 0, 3, 4, 5, 0, 0, 0, 0, 0}, twoColours},
  };
}

class BmpLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(BmpLayout, DecodesToTheSectionLayout) {
  const LayoutCase& c = GetParam();
  Bytes file = MakeBmp(c.file);
  DecodedBitmap out;
  ASSERT_TRUE(DecodeBmpFromMemory(file.data(), file.size(), out));
  const BITMAPINFOHEADER& h = out.header;
  EXPECT_EQ(h.biSize, 40u);
  EXPECT_EQ(h.biWidth, c.file.width);
  EXPECT_EQ(h.biHeight, c.file.height < 0 ? -c.file.height : c.file.height);
  EXPECT_EQ(h.biPlanes, 1);
  EXPECT_EQ(h.biBitCount, c.sectionBits);
  EXPECT_EQ(h.biCompression, DWORD(BI_RGB));
  EXPECT_EQ(h.biClrUsed, c.colours.size());
  EXPECT_EQ(h.biXPelsPerMeter, c.file.infoSize == 12 ? 0 : 2835);
  ASSERT_EQ(h.biSizeImage, c.sectionPixels.size());
  EXPECT_EQ(Bytes(out.pixels.get(), out.pixels.get() + h.biSizeImage), c.sectionPixels);
  ASSERT_EQ(out.colours.size(), c.colours.size());
  for (size_t at = 0; at < c.colours.size(); ++at) {
    const RGBQUAD& q = out.colours[at];
    EXPECT_EQ(uint32_t(q.rgbRed) << 16 | q.rgbGreen << 8 | q.rgbBlue, c.colours[at]) << at;
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, BmpLayout, testing::ValuesIn(LayoutCases()),
                         [](const auto& info) { return info.param.name; });

// ---- malformed files ---------------------------------------------------------------------

struct MalformedCase {
  std::string name;
  Bytes file;
};

// Reports name the case, not the bytes of the record.
void PrintTo(const MalformedCase& row, std::ostream* out) { *out << row.name; }

BmpShape Pal8(LONG width = 2, LONG height = 2) {
  Bytes pixels(size_t((width + 3) / 4 * 4) * size_t(height < 0 ? -height : height), 1);
  return WithPalette(Fixture(width, height, 8, BI_RGB, pixels), twoColours);
}

BmpShape Rle8(LONG width, LONG height, Bytes codes) {
  return WithPalette(Fixture(width, height, 8, BI_RLE8, std::move(codes)), twoColours);
}

Bytes EndOfBitmapPaddedTo(size_t bytes) {
  Bytes codes(bytes, 0);
  codes[1] = 1;
  return codes;
}

// count end-of-line codes, each skipping a row, then the end of the bitmap.
Bytes EndOfLineCodes(size_t count) {
  Bytes codes(2 * count, 0);
  codes.insert(codes.end(), {0, 1});
  return codes;
}

// Every row drawn with 255-pixel runs of index 1, as an RLE writer draws a filled frame.
Bytes RunsFilling(LONG width, LONG height) {
  Bytes row;
  for (LONG x = 0; x < width; x += 255) {
    row.push_back(static_cast<uint8_t>(std::min<LONG>(255, width - x)));
    row.push_back(1);
  }
  row.insert(row.end(), {0, 0});
  Bytes codes;
  for (LONG y = 0; y < height; ++y) codes.insert(codes.end(), row.begin(), row.end());
  codes.insert(codes.end(), {0, 1});
  return codes;
}

// Rows past the width, winport's 8-bit section keeping the indices; the Windows build's loader
// gives the same pixels (WineOnly.RleRowsPastTheWidthLoadAsOnLinux).
class RleRowsPastTheWidth : public testing::TestWithParam<RleRowsCase> {};

TEST_P(RleRowsPastTheWidth, AreClippedToTheWidth) {
  const RleRowsCase& c = GetParam();
  Bytes file = MakeBmp(c.frame);
  DecodedBitmap out;
  ASSERT_TRUE(DecodeBmpFromMemory(file.data(), file.size(), out));
  ASSERT_EQ(out.header.biBitCount, 8);
  ASSERT_EQ(out.header.biSizeImage, 8u);  // two rows of 4 bytes: widths are at most 3
  Bytes indices;
  for (LONG y = 0; y < 2; ++y) {
    indices.insert(indices.end(), out.pixels.get() + 4 * y,
                   out.pixels.get() + 4 * y + c.frame.width);
    EXPECT_EQ(Bytes(out.pixels.get() + 4 * y + c.frame.width, out.pixels.get() + 4 * y + 4),
              Bytes(4 - c.frame.width, 0)) << "row " << y << "'s padding";
  }
  EXPECT_EQ(indices, c.indices);
}

INSTANTIATE_TEST_SUITE_P(Cases, RleRowsPastTheWidth, testing::ValuesIn(RleRowsCases()),
                         [](const auto& info) { return std::string(info.param.name); });

BmpShape Changed(BmpShape f, void (*change)(BmpShape&)) {
  change(f);
  return f;
}

std::vector<MalformedCase> MalformedCases() {
  Bytes pal8 = MakeBmp(Pal8());
  return {
      {"empty_file", {}},
      {"file_header_only", Cut(pal8, 14)},
      {"not_bm_signature", With16(pal8, bfTypeAt, 'B' | 'A' << 8)},
      {"info_header_cut_short", Cut(pal8, infoHeaderAt + 20)},
      {"header_size_64", With32(pal8, biSizeAt, 64)},
      {"header_size_huge", With32(pal8, biSizeAt, 0xFFFFFFF0)},
      {"zero_width", MakeBmp(Changed(Pal8(), [](BmpShape& f) { f.width = 0; }))},
      {"negative_width", With32(pal8, biWidthAt, uint32_t(-2))},
      {"zero_height", MakeBmp(Changed(Pal8(), [](BmpShape& f) { f.height = 0; }))},
      {"height_int32_min", With32(pal8, biHeightAt, 0x80000000u)},
      {"core_header_zero_height",
       MakeBmp(Changed(WithHeader(Pal8(), 12), [](BmpShape& f) { f.height = 0; }))},
      {"planes_two", With16(pal8, biPlanesAt, 2)},
      {"bit_count_2", With16(pal8, biBitCountAt, 2)},
      {"bit_count_64", With16(pal8, biBitCountAt, 64)},
      {"rle8_at_4_bits", With16(MakeBmp(Rle8(2, 1, {2, 1, 0, 1})), biBitCountAt, 4)},
      {"rle_top_down", MakeBmp(Rle8(2, -1, {2, 1, 0, 1}))},
      {"bitfields_at_24_bits",
       MakeBmp(WithMasks(Fixture(1, 1, 24, BI_BITFIELDS, {1, 2, 3, 0}), {0xFF0000, 0xFF00, 0xFF}))},
      {"mask_not_contiguous",
       MakeBmp(WithMasks(Fixture(1, 1, 16, BI_BITFIELDS, {1, 2, 0, 0}), {0xF0F0, 0x0F00, 0x000F}))},
      {"mask16_wider_than_pixel",
       MakeBmp(WithMasks(Fixture(1, 1, 16, BI_BITFIELDS, {1, 2, 0, 0}), {0x1F0000, 0x07E0, 0x1F}))},
      {"bitfields_masks_cut_short", Cut(MakeBmp(WithMasks(Fixture(1, 1, 32, BI_BITFIELDS, {}),
                                                          {0xFF0000, 0xFF00, 0xFF})),
                                        infoHeaderEnd + 6)},
      {"jpeg_compression", With32(pal8, biCompressionAt, BI_JPEG)},
      {"offbits_past_end", With32(pal8, bfOffBitsAt, 0xFFFFFFF0)},
      {"offbits_inside_header", With32(pal8, bfOffBitsAt, 20)},
      {"pixels_one_byte_short", Cut(pal8, pal8.size() - 1)},
      {"palette_without_room", MakeBmp(Fixture(2, 1, 8, BI_RGB, {1, 1, 0, 0}))},
      {"absurd_dimensions",
       With32(With32(MakeBmp(Fixture(1, 1, 32, BI_RGB, {0, 0, 0, 0})), biWidthAt, 0x7FFFFFFF),
              biHeightAt, 0x7FFFFFFF)},
      {"rle8_delta_past_image", MakeBmp(Rle8(2, 1, {0, 2, 0, 2, 0, 1}))},
      {"rle8_run_past_image", MakeBmp(Rle8(2, 1, {1, 1, 0, 0, 1, 1, 0, 1}))},
      {"rle8_absolute_cut_short", MakeBmp(Rle8(4, 1, {0, 4, 1, 2}))},
      {"rle8_ends_before_last_row", MakeBmp(Rle8(2, 2, {2, 1, 0, 0}))},
      {"rle8_huge_image_from_tiny_file", MakeBmp(Rle8(30000, 30000, {0, 1}))},
      // The bytes after the end-of-bitmap decode nothing; they once paid for a 1 GiB section.
      {"rle8_end_of_bitmap_then_1mib_of_padding",
       MakeBmp(Rle8(32768, 32768, EndOfBitmapPaddedTo(1 << 20)))},
      {"rle8_blank_64mib_frame_with_padding",
       MakeBmp(Rle8(8192, 8192, EndOfBitmapPaddedTo(1 << 20)))},
      // 8 MiB of codes pay for a 1 GiB section at the expansion bound, but skip every row: it
      // once took a second per MiB to decode to a blank frame.
      {"rle8_8mib_of_end_of_line_codes_for_a_1gib_frame",
       MakeBmp(Rle8(32768, 32768, EndOfLineCodes(4 << 20)))},
  };
}

class MalformedBmp : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedBmp, FailsCleanly) {
  const Bytes& file = GetParam().file;
  DecodedBitmap out;
  EXPECT_FALSE(DecodeBmpFromMemory(file.data(), file.size(), out));
  EXPECT_EQ(out.pixels, nullptr);
  EXPECT_TRUE(out.colours.empty());
}

INSTANTIATE_TEST_SUITE_P(Defects, MalformedBmp, testing::ValuesIn(MalformedCases()),
                         [](const auto& info) { return info.param.name; });

// Every prefix of a sound file is a truncated one; none may decode or reach past its end.
TEST(TruncatedBmp, EveryPrefixFails) {
  for (const LayoutCase& c : LayoutCases()) {
    if (c.name == "rle8_no_end_code_after_last_row") continue;  // whole without its end code
    Bytes file = MakeBmp(c.file);
    for (size_t length = 0; length < file.size(); ++length) {
      Bytes prefix(file.begin(), file.begin() + length);
      DecodedBitmap out;
      EXPECT_FALSE(DecodeBmpFromMemory(prefix.data(), prefix.size(), out))
          << c.name << " cut to " << length;
    }
  }
}

// A blank RLE frame is a few bytes for any size; up to the free limit that is no defect.
TEST(RleLimits, BlankFrameWithinTheFreeLimitDecodes) {
  Bytes file = MakeBmp(Rle8(4000, 4000, {0, 1}));
  DecodedBitmap out;
  ASSERT_TRUE(DecodeBmpFromMemory(file.data(), file.size(), out));
  EXPECT_EQ(out.header.biSizeImage, 4000u * 4000u);
  const uint8_t* pixels = out.pixels.get();
  EXPECT_TRUE(std::all_of(pixels, pixels + out.header.biSizeImage, [](uint8_t b) { return b == 0; }));
}

// Past the free limit a frame decodes when its codes pay for it: rows of 255-pixel runs.
TEST(RleLimits, LargeFrameDrawnWithRunsDecodes) {
  const LONG width = 8192, height = 4096;  // 32 MiB, twice the free limit
  Bytes file = MakeBmp(Rle8(width, height, RunsFilling(width, height)));
  DecodedBitmap out;
  ASSERT_TRUE(DecodeBmpFromMemory(file.data(), file.size(), out));
  ASSERT_EQ(out.header.biSizeImage, uint32_t(width) * uint32_t(height));
  const uint8_t* pixels = out.pixels.get();
  EXPECT_TRUE(std::all_of(pixels, pixels + out.header.biSizeImage, [](uint8_t b) { return b == 1; }));
}

// However well its codes pay, an RLE section stops at the RLE bound: 8192 x 8192 at 8 bits.
TEST(RleLimits, FrameDrawnWithRunsStopsAtTheRleBound) {
  struct Case {
    LONG height;
    bool decodes;
  } cases[] = {{8192, true}, {8193, false}};
  for (const Case& c : cases) {
    Bytes file = MakeBmp(Rle8(8192, c.height, RunsFilling(8192, c.height)));
    DecodedBitmap out;
    EXPECT_EQ(DecodeBmpFromMemory(file.data(), file.size(), out), c.decodes) << c.height;
  }
}

// Rows drawn so that the codes of a frame pay exactly 128 section bytes each: per row 31 runs
// of 255 pixels (62 bytes) and the end of the line or of the bitmap (2 bytes), 64 bytes for
// 8192 section bytes.
Bytes RunsPayingTheBound(LONG height) {
  Bytes row;
  for (int run = 0; run < 31; ++run) row.insert(row.end(), {255, 1});
  Bytes codes;
  for (LONG y = 0; y < height; ++y) {
    codes.insert(codes.end(), row.begin(), row.end());
    codes.insert(codes.end(), {0, static_cast<uint8_t>(y + 1 < height ? 0 : 1)});
  }
  return codes;
}

// Past the free limit (2049 rows of 8192 bytes are 16 MiB and 8 KiB) a section of exactly the
// bound's bytes per code byte decodes; rows 4 bytes longer, for the same codes, do not.
TEST(RleLimits, SectionAtTheExpansionBoundDecodesAndOnePastItFails) {
  const LONG height = 2049;
  struct Case {
    LONG width;
    bool decodes;
  } cases[] = {{8192, true}, {8196, false}};
  for (const Case& c : cases) {
    Bytes file = MakeBmp(Rle8(c.width, height, RunsPayingTheBound(height)));
    DecodedBitmap out;
    EXPECT_EQ(DecodeBmpFromMemory(file.data(), file.size(), out), c.decodes) << c.width;
  }
}

// Rows of stored pixels, each unlike the others; at 4 and 8 bits indices 0 and 1 only.
Bytes StoredRows(WORD bits, DWORD stride, LONG rows) {
  Bytes pixels(size_t(stride) * size_t(rows));
  for (size_t at = 0; at < pixels.size(); ++at) {
    uint8_t value = static_cast<uint8_t>(at * 37 + at / 3);
    pixels[at] = bits == 8 ? value & 0x01 : bits == 4 ? value & 0x11 : value;
  }
  return pixels;
}

Bytes RowsReversed(const Bytes& pixels, DWORD stride) {
  Bytes reversed;
  for (size_t end = pixels.size(); end > 0; end -= stride) {
    reversed.insert(reversed.end(), pixels.begin() + (end - stride), pixels.begin() + end);
  }
  return reversed;
}

// A top-down file decodes to the bottom-up section its bottom-up twin decodes to, at each depth,
// also where the section's rows are wider than the file's (4 bits widened to 8).
TEST(TopDownBmp, DecodesAsItsBottomUpTwin) {
  struct Case {
    const char* name;
    LONG width;
    WORD bits;
    std::vector<uint32_t> masks;
  } cases[] = {{"pal4_width_8", 8, 4, {}},        {"pal1_width_3", 3, 1, {}},
               {"pal8_width_5", 5, 8, {}},        {"rgb24_width_2", 2, 24, {}},
               {"rgb32_width_1", 1, 32, {}},
               {"bitfields16_565_width_3", 3, 16, {0xF800, 0x07E0, 0x001F}}};
  const LONG rows = 3;
  for (const Case& c : cases) {
    const DWORD stride = StrideOf(c.width, c.bits);
    Bytes bottomUp = StoredRows(c.bits, stride, rows);
    DWORD compression = c.masks.empty() ? BI_RGB : BI_BITFIELDS;
    BmpShape twin = WithMasks(Fixture(c.width, rows, c.bits, compression, bottomUp), c.masks);
    BmpShape flipped = twin;
    flipped.height = -rows;
    flipped.pixels = RowsReversed(bottomUp, stride);
    if (c.bits <= 8) twin.palette = flipped.palette = twoColours;
    Bytes twinFile = MakeBmp(twin), flippedFile = MakeBmp(flipped);
    DecodedBitmap expected, out;
    ASSERT_TRUE(DecodeBmpFromMemory(twinFile.data(), twinFile.size(), expected)) << c.name;
    ASSERT_TRUE(DecodeBmpFromMemory(flippedFile.data(), flippedFile.size(), out)) << c.name;
    EXPECT_EQ(out.header.biHeight, rows) << c.name;
    ASSERT_EQ(out.header.biSizeImage, expected.header.biSizeImage) << c.name;
    const uint8_t* want = expected.pixels.get();
    EXPECT_EQ(Bytes(out.pixels.get(), out.pixels.get() + out.header.biSizeImage),
              Bytes(want, want + expected.header.biSizeImage))
        << c.name;
  }
}

// A file is read through a buffer of one page (4096 bytes): headers, colour tables, gaps and
// pixels that end before its end, on it or past it must decode as the same bytes do from
// memory, and a file cut around it must still fail.
TEST(BmpFromFile, DecodesAsFromMemoryWhereverTheReadBufferEnds) {
  std::vector<uint32_t> greys(256);
  for (uint32_t i = 0; i < 256; ++i) greys[i] = i * 0x010101;
  auto v5Grey = [&greys](DWORD gap) {
    BmpShape f = WithPalette(Fixture(64, 2, 8, BI_RGB, Bytes(128, 7)), greys, 256);
    f.infoSize = 124, f.gap = gap;
    return f;
  };
  BmpShape wideRows;  // rows of 4100 bytes: the pixels outgrow the buffer
  wideRows.width = 1366, wideRows.height = 3;
  struct Case {
    const char* name;
    Bytes file;
  } cases[] = {
      {"whole_file_inside_the_buffer", MakeBmp(BmpShape{})},
      {"pixels_from_4095_across_the_buffer_end", MakeBmp(v5Grey(4095 - 1162))},
      {"pixels_from_4096_past_the_buffer", MakeBmp(v5Grey(4096 - 1162))},
      {"rows_longer_than_the_buffer", MakeBmp(wideRows)},
      {"rle_codes_longer_than_the_buffer", MakeBmp(Rle8(2000, 400, RunsFilling(2000, 400)))},
  };
  TempDir dir;
  for (const Case& c : cases) {
    std::string path = dir.Path(std::string(c.name) + ".bmp");
    WriteBytes(path, c.file);
    DecodedBitmap fromFile, fromMemory;
    ASSERT_TRUE(DecodeBmpFromMemory(c.file.data(), c.file.size(), fromMemory)) << c.name;
    ASSERT_TRUE(winport::DecodeBmpFile(path.c_str(), fromFile)) << c.name;
    ASSERT_EQ(std::memcmp(&fromFile.header, &fromMemory.header, sizeof fromFile.header), 0)
        << c.name;
    EXPECT_EQ(fromFile.colours.size(), fromMemory.colours.size()) << c.name;
    const uint8_t* pixels = fromFile.pixels.get();
    EXPECT_TRUE(std::equal(pixels, pixels + fromFile.header.biSizeImage,
                           fromMemory.pixels.get()))
        << c.name;
    for (size_t cut : {size_t(4095), size_t(4096), size_t(4097)}) {
      if (cut >= c.file.size()) continue;
      WriteBytes(path, Bytes(c.file.begin(), c.file.begin() + cut));
      EXPECT_FALSE(winport::DecodeBmpFile(path.c_str(), fromFile)) << c.name << " cut to " << cut;
    }
  }
}

}  // namespace

namespace {

class DecoderHeaderKinds : public testing::TestWithParam<HeaderKindCase> {};

// The platform's loader decides which kinds of the one table load, and winport's with it.
TEST_P(DecoderHeaderKinds, LoadTheKindsThePlatformLoads) {
  Bytes file = HeaderKindFrame(GetParam());
  winport::DecodedBitmap out;
  EXPECT_EQ(winport::DecodeBmpFromMemory(file.data(), file.size(), out), GetParam().platform);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DecoderHeaderKinds, testing::ValuesIn(HeaderKindCases()),
                         HeaderKindCaseName);

}  // namespace
