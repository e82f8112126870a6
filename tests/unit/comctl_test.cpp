// The animation control's plain parts: the rate it takes from a movie's headers, the frame its
// clock gives at a time, and frame pixels that no ffmpeg oracle can check (formats ffmpeg reads
// otherwise, colour tables short or missing), worked out by hand.
#include "winport/comctl/frame_pixels.h"
#include "winport/comctl/playback_clock.h"
#include "support/avi_movies.h"
#include "support/bmp_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using winport::FrameRate;

// ---- the rate ----------------------------------------------------------------------------------

struct RateCase {
  const char* name;
  DWORD streamRate, streamScale, microSecPerFrame;
  DWORD rate, scale;
};

const RateCase rates[] = {
    {"stream_header", 30, 1, 33333, 30, 1},
    {"stream_header_ntsc", 30000, 1001, 33367, 30000, 1001},
    // A Windows implementation writes the rate where the period belongs.
    {"stream_header_over_an_inverted_period", 25, 1, 25, 25, 1},
    {"stream_header_over_no_period", 12, 1, 0, 12, 1},
    {"no_stream_rate_takes_the_period", 0, 1, 40000, 1000000, 40000},
    {"no_stream_scale_takes_the_period", 25, 0, 40000, 1000000, 40000},
    {"inverted_period_alone_gives_the_fallback", 0, 0, 30, winport::fallbackFramesPerSecond, 1},
    {"nothing_gives_the_fallback", 0, 0, 0, winport::fallbackFramesPerSecond, 1},
    {"period_of_hours_gives_the_fallback", 0, 0, 0xFFFFFFFF, winport::fallbackFramesPerSecond,
     1},
};

TEST(PlaybackRate, FromTheStreamHeaderElseAPlausiblePeriod) {
  for (const RateCase& c : rates) {
    FrameRate got = winport::PlaybackRate(c.streamRate, c.streamScale, c.microSecPerFrame);
    EXPECT_EQ(got.rate, c.rate) << c.name;
    EXPECT_EQ(got.scale, c.scale) << c.name;
  }
}

// ---- the clock ---------------------------------------------------------------------------------

struct ClockCase {
  const char* name;
  FrameRate rate;
  int first, last, repeat;
  uint64_t elapsed;  // microseconds since Start
  int frame;
  bool finished;
  uint64_t next;  // NextFrameAt, since Start
};

const uint64_t oneYear = uint64_t{365} * 24 * 3600 * 1000000;
const uint64_t clockStart = 123456789;
const uint64_t untilTheClockEnds = UINT64_MAX - clockStart;

const ClockCase clockCases[] = {
    {"first_frame_at_once", {10, 1}, 0, 3, -1, 0, 0, false, 100000},
    {"just_before_the_second", {10, 1}, 0, 3, -1, 99999, 0, false, 100000},
    {"second_on_time", {10, 1}, 0, 3, -1, 100000, 1, false, 200000},
    {"loops_for_ever", {10, 1}, 0, 3, -1, 450000, 0, false, 500000},
    {"range_within_the_movie", {10, 1}, 2, 4, -1, 350000, 2, false, 400000},
    {"twice_then_the_last_stays", {10, 1}, 0, 1, 2, 350000, 1, false, 400000},
    {"after_the_repeats", {10, 1}, 0, 1, 2, 400000, 1, true, 500000},
    {"played_zero_times_stays_on_the_first", {10, 1}, 3, 5, 0, 900000, 3, true, 1000000},
    // 30000/1001 frames a second: frame 1 is due after 1001/30 ms, rounded up.
    {"ntsc_rate_rounds_the_due_time_up", {30000, 1001}, 0, 9, -1, 0, 0, false, 33367},
    // Times of a year at the fastest rate a header holds: the product passes 2^64 on the way,
    // the frame count does not (31536000 * 4294967295 frames; that modulo 7 is 4).
    {"a_year_at_the_fastest_rate", {0xFFFFFFFF, 1}, 0, 6, -1, oneYear, 4, false, oneYear + 1},
    {"a_year_at_the_slowest_rate", {1, 0xFFFFFFFF}, 0, 6, -1, oneYear, 0, false,
     uint64_t{0xFFFFFFFF} * 1000000},
    // The bound: at the clock's last microsecond the fastest rate's count passes 2^64 and stays
    // at UINT64_MAX (which modulo 7 is 1); the slowest has counted 4294 frames (modulo 7, 3), and
    // the next frame's time passes the clock's end and stays there.
    {"the_clocks_end_at_the_fastest_rate", {0xFFFFFFFF, 1}, 0, 6, -1, untilTheClockEnds, 1,
     false, untilTheClockEnds},
    {"the_clocks_end_at_the_slowest_rate", {1, 0xFFFFFFFF}, 0, 6, -1, untilTheClockEnds, 3,
     false, untilTheClockEnds},
};

TEST(PlaybackClock, FrameDueAtEachTime) {
  const uint64_t start = clockStart;
  for (const ClockCase& c : clockCases) {
    winport::PlaybackClock clock;
    clock.Start(c.rate, c.first, c.last, c.repeat, start);
    EXPECT_EQ(clock.FrameAt(start + c.elapsed), c.frame) << c.name;
    EXPECT_EQ(clock.FinishedAt(start + c.elapsed), c.finished) << c.name;
    EXPECT_EQ(clock.NextFrameAt(start + c.elapsed), start + c.next) << c.name;
  }
}

// ---- pixels ------------------------------------------------------------------------------------

struct PixelCase {
  const char* name;
  LONG width, height;
  WORD bits;
  DWORD compression;
  std::vector<RGBQUAD> colours;
  std::vector<DWORD> masks;
  std::vector<BYTE> frame;  // rows padded to four bytes, as stored
  std::vector<uint32_t> picture;  // 0xFFRRGGBB, top row first
};

const RGBQUAD redEntry = {0, 0, 255, 0}, greenEntry = {0, 255, 0, 0}, blueEntry = {255, 0, 0, 0};

const PixelCase pixelCases[] = {
    // Bottom-up: the first stored row is the picture's last.
    {"one_bit_leftmost_in_the_high_bit", 3, 2, 1, BI_RGB, {redEntry, blueEntry}, {},
     {0b10100000, 0, 0, 0, 0b01000000, 0, 0, 0},
     {0xFFFF0000, 0xFF0000FF, 0xFFFF0000, 0xFF0000FF, 0xFFFF0000, 0xFF0000FF}},
    {"four_bits_high_nibble_first", 3, -1, 4, BI_RGB, {redEntry, greenEntry, blueEntry}, {},
     {0x21, 0x00, 0, 0}, {0xFF0000FF, 0xFF00FF00, 0xFFFF0000}},
    {"index_past_a_short_table_is_black", 2, 1, 8, BI_RGB, {greenEntry}, {}, {0, 200, 0, 0},
     {0xFF00FF00, 0xFF000000}},
    {"no_table_gives_grey_levels", 3, 1, 4, BI_RGB, {}, {}, {0x0F, 0x50, 0, 0},
     {0xFF000000, 0xFFFFFFFF, 0xFF555555}},
    // 10 bits a channel keep their top 8.
    {"thirty_two_bits_of_ten_bit_fields", 1, 1, 32, BI_BITFIELDS, {},
     {0x3FF00000, 0x000FFC00, 0x000003FF}, {0xFF, 0x03, 0xF0, 0x3F}, {0xFFFF00FF}},
    // 3-bit red 0b101 widens to 0b10110110; a missing mask gives 0.
    {"sixteen_bits_of_narrow_and_missing_fields", 1, 1, 16, BI_BITFIELDS, {},
     {0x0007, 0x0000, 0x0038}, {0x3D, 0x00, 0, 0}, {0xFFB600FF}},
    {"thirty_two_bits_plain_ignore_the_top_byte", 1, 1, 32, BI_RGB, {}, {},
     {0x11, 0x22, 0x33, 0x99}, {0xFF332211}},
};

TEST(FrameConverter, PixelsWorkedOutByHand) {
  for (const PixelCase& c : pixelCases) {
    BITMAPINFOHEADER format = {};
    format.biSize = sizeof format;
    format.biWidth = c.width;
    format.biHeight = c.height;
    format.biPlanes = 1;
    format.biBitCount = c.bits;
    format.biCompression = c.compression;
    winport::FrameConverter converter;
    ASSERT_TRUE(converter.Prepare(format, c.colours, c.masks.empty() ? nullptr : c.masks.data()))
        << c.name;
    ASSERT_EQ(converter.FrameBytes(), c.frame.size()) << c.name;
    std::vector<uint32_t> picture(c.picture.size());
    converter.Convert(c.frame.data(), picture.data());
    EXPECT_EQ(picture, c.picture) << c.name;
  }
}

// A view converts the frame's bytes of its rows alone into the part of the whole picture it
// covers, for every depth, bottom-up and top-down; a view past the frame is cut to it.
TEST(FrameConverter, ViewIsThePartOfTheWholePicture) {
  struct View {
    int left, top, width, height;
    std::array<int, 4> expected;  // left, top, width, height
  };
  const View views[] = {{0, 0, 11, 7, {0, 0, 11, 7}},  {3, 2, 5, 3, {3, 2, 5, 3}},
                        {1, 0, 1, 7, {1, 0, 1, 7}},    {7, 5, 20, 20, {7, 5, 4, 2}},
                        {-4, -2, 8, 4, {0, 0, 4, 2}},  {11, 0, 3, 3, {11, 0, 0, 3}}};
  for (WORD bits : {1, 4, 8, 16, 24, 32}) {
    for (LONG height : {7, -7}) {
      BITMAPINFOHEADER format = HeaderOf(11, height, bits);
      Bytes frame = PatternFrame(format, 3);
      std::vector<RGBQUAD> colours = GreyRamp(bits <= 8 ? 1 << bits : 0);
      winport::FrameConverter converter;
      ASSERT_TRUE(converter.Prepare(format, colours, nullptr));
      std::vector<uint32_t> whole(11 * 7);
      converter.Convert(frame.data(), whole.data());
      for (const View& v : views) {
        std::string name = std::to_string(bits) + " bits, height " + std::to_string(height) +
                           ", view at " + std::to_string(v.left) + "," + std::to_string(v.top);
        converter.SetView(v.left, v.top, v.width, v.height);
        const std::array<int, 4>& e = v.expected;
        ASSERT_EQ((std::array<int, 4>{converter.ViewLeft(), converter.ViewTop(),
                                      converter.ViewWidth(), converter.ViewHeight()}),
                  e) << name;
        winport::FrameRows rows = converter.Rows();
        Bytes bytes;  // the rows' bytes as the reader gives them
        for (uint32_t r = 0; r < rows.count; ++r) {
          auto at = frame.begin() + (rows.first + r) * StrideOf(11, bits) + rows.offset;
          bytes.insert(bytes.end(), at, at + rows.bytes);
        }
        ASSERT_EQ(bytes.size(), converter.RowsBytes()) << name;
        std::vector<uint32_t> picture(size_t(e[2]) * e[3]), expected;
        converter.Convert(bytes.data(), picture.data());
        for (int y = e[1]; y < e[1] + e[3] && e[2] > 0; ++y)
          for (int x = e[0]; x < e[0] + e[2]; ++x) expected.push_back(whole[y * 11 + x]);
        EXPECT_EQ(picture, expected) << name;
      }
    }
  }
}

TEST(FrameConverter, RefusesPicturesTooLargeToHold) {
  BITMAPINFOHEADER format = {};
  format.biWidth = 65536;
  format.biHeight = -65536;  // 512 MiB at one bit, 16 GiB as a picture
  format.biBitCount = 1;
  winport::FrameConverter converter;
  EXPECT_FALSE(converter.Prepare(format, {}, nullptr));
  format.biWidth = 8192;
  format.biHeight = 8192;
  EXPECT_TRUE(converter.Prepare(format, {}, nullptr));
}

}  // namespace
