// Kinetro as a process with no display, where it differs from Stackle: the rate, the movie it
// writes from frames of every kind. What both programs do alike is in program_process_test.cpp.
#include "support/test_support.h"
#include "support/avi_movies.h"
#include "support/ffmpeg_oracle.h"
#include "support/process.h"
#include "support/programs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class KinetroProcess : public testing::Test {
 protected:
  void SetUp() override { WriteFrames(dir, 4, BmpShape{6, 4}); }
  ProcessResult Run(const std::vector<std::string>& arguments) {
    return RunProgram("kinetro", arguments, dir.Root());
  }
  TempDir dir;
};

// The rate, which Stackle has not: read after the frame count, which is refused first.
TEST_F(KinetroProcess, ARateBelowTenIsOneBoxAfterTheFrameCountsOwn) {
  struct Case {
    std::vector<std::string> arguments;
    std::string standardError;
  } cases[] = {
      {{"1", "5", "shot00.bmp", "movie.avi"}, kinetro.CountRefused()},
      {{"4", "9", "shot00.bmp", "movie.avi"},
       "Kinetro: warning: Invalid frame per second (must be >= 10)\n"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.arguments[0] + " frames at " + row.arguments[1]);
    ProcessResult result = Run(row.arguments);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.standardError, row.standardError);
    EXPECT_FALSE(Exists(dir.Path("movie.avi")));
  }
}

TEST_F(KinetroProcess, TheMovieHoldsTheFramesAtTheRate) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg and ffprobe are needed to read the movie";
  ASSERT_EQ(Run({"4", "24", "shot00.bmp", "my movie.avi"}).standardError, "Kinetro: Done.\n");
  MovieProbe probe = ProbeMovie(dir.Path("my movie.avi"));
  EXPECT_EQ(probe.codec, "rawvideo");
  EXPECT_EQ(probe.rate, "24/1");
  EXPECT_EQ(probe.frames, 4);
}

// Palettized frames as writers make them: a table of as many colours as the picture uses.
struct PaletteCase {
  const char* name;
  WORD bitCount;
  uint32_t colours;  // entries in the frames' table
};

void PrintTo(const PaletteCase& row, std::ostream* out) { *out << row.name; }

// Frame number's pixels: indices within the table, different in every frame.
BmpShape PalettizedFrame(const PaletteCase& row, int number) {
  BmpShape shape{8, 4, row.bitCount};
  for (uint32_t entry = 0; entry < row.colours; ++entry) {
    shape.palette.push_back((entry * 37 % 256) << 16 | (255 - entry * 11 % 256) << 8 | entry * 5 % 256);
  }
  DWORD indicesPerByte = 8 / row.bitCount;
  Bytes pixels(StrideOf(shape.width, row.bitCount) * shape.height);
  for (size_t at = 0; at < pixels.size(); ++at) {
    for (DWORD slot = 0; slot < indicesPerByte; ++slot) {
      uint32_t index = static_cast<uint32_t>(at * 3 + slot + number * 5) % row.colours;
      pixels[at] = static_cast<uint8_t>(pixels[at] | index << (slot * row.bitCount));
    }
  }
  shape.pixels = pixels;
  return shape;
}

class KinetroPalettes : public testing::TestWithParam<PaletteCase> {
 protected:
  TempDir dir;
};

// The stream format carries a 40-byte header and a full table, the frames' colours first, and
// GStreamer's AVI reader decodes the movie to ffmpeg's pixels, which are the frames'.
TEST_P(KinetroPalettes, GStreamerDecodesTheMovieToFfmpegsPixels) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg and ffprobe (ffmpeg) are not installed";
  if (!HaveGstreamer()) {
    GTEST_SKIP() << "gst-launch-1.0 with avidemux (gstreamer1.0-tools, "
                    "gstreamer1.0-plugins-good) is not installed";
  }
  const PaletteCase& row = GetParam();
  Bytes expected;
  for (int number = 0; number < 3; ++number) {
    BmpShape shape = PalettizedFrame(row, number);
    WriteBytes(dir.Path(FrameName(number)), MakeBmp(shape));
    Bytes decoded = AsDecoded(shape);
    expected.insert(expected.end(), decoded.begin(), decoded.end());
  }
  ProcessResult result = RunProgram("kinetro", {"3", "10", "shot00.bmp", "movie.avi"}, dir.Root());
  ASSERT_EQ(result.standardError, "Kinetro: Done.\n");
  Bytes movie = ReadBytes(dir.Path("movie.avi"));
  size_t strf = FindFourCc(movie, "strf");
  uint32_t tableEntries = 1u << Get16(movie, strf + strfAt.biBitCount);
  EXPECT_EQ(Get32(movie, strf + strfAt.biSize), 40u);
  EXPECT_EQ(Get32(movie, strf + strfAt.biClrUsed), tableEntries);
  ASSERT_EQ(Get32(movie, strf + chunkSizeAt), 40 + 4 * tableEntries);
  BmpShape first = PalettizedFrame(row, 0);
  for (uint32_t entry = 0; entry < tableEntries; ++entry) {
    uint32_t colour = entry < row.colours ? first.palette[entry] : 0;
    EXPECT_EQ(Get32(movie, strf + strfAt.colours + 4 * entry), colour) << "entry " << entry;
  }
  Bytes ffmpeg = DecodeMovie(dir.Path("movie.avi"));
  EXPECT_EQ(ffmpeg, expected) << "ffmpeg";
  Decoded gstreamer = GstreamerDecode(dir.Path("movie.avi"));
  EXPECT_TRUE(gstreamer.read) << gstreamer.refusal;
  EXPECT_EQ(gstreamer.pixels, ffmpeg) << "GStreamer";
}

INSTANTIATE_TEST_SUITE_P(
    Depths, KinetroPalettes,
    testing::Values(PaletteCase{"pal1", 1, 2}, PaletteCase{"pal4", 4, 16},
                    PaletteCase{"pal4_short_table", 4, 12}, PaletteCase{"pal8_short_table", 8, 16},
                    PaletteCase{"pal8_full_table", 8, 256}),
    [](const testing::TestParamInfo<PaletteCase>& info) { return info.param.name; });

// A frame's colour profile is the frame file's: the movie's stream format is the loader's
// 40-byte header, with no colour space and nothing after it at 24 bits.
TEST(KinetroProfiles, TheStreamFormatCarriesNoProfileOfTheFrames) {
  TempDir dir;
  for (DWORD type : {profileEmbedded, profileLinked}) {
    SCOPED_TRACE(type == profileEmbedded ? "embedded profile" : "linked profile");
    for (int number = 0; number < 2; ++number) {
      BmpShape shape{8, 4, 24, BI_RGB, 124};
      shape.seed = static_cast<uint8_t>(number * 50);
      shape.csType = type;
      shape.profile = Bytes(300, 0xC5);
      WriteBytes(dir.Path(FrameName(number)), MakeBmp(shape));
    }
    ProcessResult result = RunProgram("kinetro", {"2", "10", "shot00.bmp", "movie.avi"}, dir.Root());
    ASSERT_EQ(result.standardError, "Kinetro: Done.\n");
    Bytes movie = ReadBytes(dir.Path("movie.avi"));
    size_t strf = FindFourCc(movie, "strf");
    EXPECT_EQ(Get32(movie, strf + chunkSizeAt), 40u);
    EXPECT_EQ(Get32(movie, strf + strfAt.biSize), 40u);
  }
}

}  // namespace
