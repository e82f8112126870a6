#include "kinetro/command_line.h"
#include "program_command_line_cases.h"
#include "support/ffmpeg_oracle.h"
#include "support/program_named.h"
#include "support/programs.h"
#include "support/test_support.h"

#include <stdlib.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

testing::Environment* const named = testing::AddGlobalTestEnvironment(new ProgramNamed("Kinetro"));

int FramesInMovie(const std::string& output) {
  return Exists(output) ? static_cast<int>(ProbeMovie(output).frames) : -1;
}

// The cases Kinetro's command line shares with Stackle's, with its row.
INSTANTIATE_TEST_SUITE_P(Kinetro, SharedCommandLine,
                         testing::Values(CommandLineUnderTest{&kinetro, RunCommandLine,
                                                              FramesInMovie, true}),
                         CommandLineProgram);

// What Stackle has not: the rate, read after the frame count.
const RecordedBox frameCount{nullptr, "Kinetro", kinetro.CountRange(), MB_ICONWARNING};
const RecordedBox rate{nullptr, "Kinetro", "Invalid frame per second (must be >= 10)",
                       MB_ICONWARNING};
const RecordedBox done{nullptr, "Kinetro", "Done.", MB_OK};

class MovieCommandLine : public testing::Test {
 protected:
  void SetUp() override { WriteFrames(dir, 100, BmpShape{}); }
  std::vector<RecordedBox> Run(const std::vector<std::string>& arguments) {
    return RunWithArguments("kinetro", arguments, RunCommandLine);
  }
  std::string First() const { return dir.Path("shot00.bmp"); }
  std::string Output() const { return dir.Path("movie.avi"); }
  TempDir dir;
};

TEST_F(MovieCommandLine, TheFrameCountIsCheckedBeforeTheRate) {
  struct Case {
    const char* frames;
    const char* rate;
    RecordedBox box;
  } cases[] = {
      {"1", "5", frameCount},
      {"64", "9", rate}, {"64", "0", rate}, {"64", "-30", rate}, {"64", "abc", rate},
      {"64", "9.5", rate}, {"64", "-2147483649", rate}, {"64", "", rate},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(std::string(row.frames) + " frames at \"" + row.rate + '"');
    EXPECT_EQ(Run({row.frames, row.rate, First(), Output()}), std::vector<RecordedBox>{row.box});
  }
  EXPECT_FALSE(Exists(Output()));
}

TEST_F(MovieCommandLine, RatesAreReadLikeTheRuntimesAtoi) {
  struct Case {
    const char* rate;
    std::string movieRate;
  } cases[] = {{"10", "10/1"}, {"+30", "30/1"}, {"29.97", "29/1"}, {"100", "100/1"},
               {"1000", "1000/1"}};
  // Each movie under its own name, so that all of them are there for ffprobe at the end.
  auto movieOf = [this](size_t row) { return dir.Path("movie" + std::to_string(row) + ".avi"); };
  for (size_t at = 0; at < std::size(cases); ++at) {
    SCOPED_TRACE(std::string("rate \"") + cases[at].rate + '"');
    EXPECT_EQ(Run({"2", cases[at].rate, First(), movieOf(at)}), std::vector<RecordedBox>{done});
  }
  // 999 frames pass the checks; the engine then finds that frame 100 does not exist.
  const RecordedBox missing{nullptr, "Kinetro",
                           "Error reading input file:\n" + dir.Path("sho100.bmp"), MB_ICONWARNING};
  EXPECT_EQ(Run({"999", "30", First(), Output()}), std::vector<RecordedBox>{missing});
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffprobe is needed to read the movies' rates";
  for (size_t at = 0; at < std::size(cases); ++at) {
    SCOPED_TRACE(std::string("rate \"") + cases[at].rate + '"');
    EXPECT_EQ(ProbeMovie(movieOf(at)).rate, cases[at].movieRate);
  }
}

}  // namespace
