#include "../../kinetro/command_line.h"
#include "support/ffmpeg_oracle.h"
#include "support/program_named.h"
#include "support/test_support.h"

#include <stdlib.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

testing::Environment* const named = testing::AddGlobalTestEnvironment(new ProgramNamed("Kinetro"));

const RecordedBox syntax{nullptr, "Kinetro",
                         "Syntax:\n KINETRO <frames> <fps> <infile> <outfile>", MB_ICONWARNING};
const RecordedBox frameCount{nullptr, "Kinetro", "Invalid frame count (valid range: 2..999)",
                             MB_ICONWARNING};
const RecordedBox rate{nullptr, "Kinetro", "Invalid frame per second (must be >= 10)",
                       MB_ICONWARNING};
const RecordedBox done{nullptr, "Kinetro", "Done.", MB_OK};

class MovieCommandLine : public testing::Test {
 protected:
  void SetUp() override {
    for (int number = 0; number < 100; ++number) {
      WriteBytes(dir.Path("shot" + std::string(number < 10 ? "0" : "") + std::to_string(number) +
                          ".bmp"),
                 MakeBmp(BmpShape{}));
    }
  }
  std::vector<RecordedBox> Run(const std::vector<std::string>& arguments) {
    return RunWithArguments("kinetro", arguments, RunCommandLine);
  }
  std::string First() const { return dir.Path("shot00.bmp"); }
  std::string Output() const { return dir.Path("movie.avi"); }
  TempDir dir;
};

TEST_F(MovieCommandLine, AnyCountButFourArgumentsGivesTheSyntax) {
  const std::vector<std::vector<std::string>> wrongCounts = {
      {}, {"64"}, {"64", "30"}, {"64", First(), Output()}, {"64", "30", First(), Output(), "x"}};
  for (const auto& arguments : wrongCounts) {
    EXPECT_EQ(Run(arguments), std::vector<RecordedBox>{syntax}) << arguments.size();
  }
  EXPECT_FALSE(Exists(Output()));
}

TEST_F(MovieCommandLine, TheFrameCountIsCheckedBeforeTheRate) {
  struct Case {
    const char* frames;
    const char* rate;
    RecordedBox box;
  } cases[] = {
      {"1", "30", frameCount}, {"1000", "30", frameCount}, {"0", "30", frameCount},
      {"-5", "30", frameCount}, {"abc", "30", frameCount}, {"1", "5", frameCount},
      {"4294967298", "30", frameCount},
      {"64", "9", rate}, {"64", "0", rate}, {"64", "-30", rate}, {"64", "abc", rate},
      {"64", "9.5", rate}, {"64", "-2147483649", rate}, {"64", "", rate},
  };
  for (const Case& row : cases) {
    EXPECT_EQ(Run({row.frames, row.rate, First(), Output()}), std::vector<RecordedBox>{row.box})
        << row.frames << " " << row.rate;
  }
  EXPECT_FALSE(Exists(Output()));
}

TEST_F(MovieCommandLine, NumbersAreReadLikeTheRuntimesAtoi) {
  struct Case {
    const char* frames;
    const char* rate;
    int frameCount;
    std::string movieRate;
  } cases[] = {{"2", "10", 2, "10/1"},      {"64abc", "+30", 64, "30/1"},
               {"+3", "29.97", 3, "29/1"},  {" 5", "100", 5, "100/1"},
               {"4", "1000", 4, "1000/1"}};
  // Each movie under its own name, so that all of them are there for ffprobe at the end.
  auto movieOf = [this](size_t row) { return dir.Path("movie" + std::to_string(row) + ".avi"); };
  for (size_t at = 0; at < std::size(cases); ++at) {
    EXPECT_EQ(Run({cases[at].frames, cases[at].rate, First(), movieOf(at)}),
              std::vector<RecordedBox>{done})
        << cases[at].frames << " " << cases[at].rate;
  }
  // 999 frames pass the checks; the engine then finds that frame 100 does not exist.
  const RecordedBox missing{nullptr, "Kinetro",
                           "Error reading input file:\n" + dir.Path("sho100.bmp"), MB_ICONWARNING};
  EXPECT_EQ(Run({"999", "30", First(), Output()}), std::vector<RecordedBox>{missing});
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffprobe is needed to read the movies' frame counts and rates";
  for (size_t at = 0; at < std::size(cases); ++at) {
    MovieProbe probe = ProbeMovie(movieOf(at));
    EXPECT_EQ(probe.frames, cases[at].frameCount) << cases[at].frames;
    EXPECT_EQ(probe.rate, cases[at].movieRate) << cases[at].rate;
  }
}

}  // namespace
