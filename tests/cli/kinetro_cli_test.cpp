// Kinetro as a process with no display: its boxes on standard error, its exit status, its movie.
#include "support/test_support.h"
#include "support/ffmpeg_oracle.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class KinetroProcess : public testing::Test {
 protected:
  void SetUp() override {
    for (int number = 0; number < 4; ++number) {
      BmpShape shape{6, 4};
      shape.seed = static_cast<uint8_t>(number * 40);
      WriteBytes(dir.Path("shot0" + std::to_string(number) + ".bmp"), MakeBmp(shape));
    }
  }
  ProcessResult Run(const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment = {}) {
    return RunProgram("kinetro", arguments, dir.Root(), environment);
  }
  TempDir dir;
};

TEST_F(KinetroProcess, EveryOutcomeIsOneBoxOnStandardErrorAndStatusZero) {
  const std::string syntax =
      "Kinetro: warning: Syntax:\n   KINETRO <frames> <fps> <infile> <outfile>\n";
  struct Case {
    std::vector<std::string> arguments;
    std::string standardError;
    bool makesMovie;
  } cases[] = {
      {{"4", "30", "shot00.bmp", "movie.avi"}, "Kinetro: Done.\n", true},
      {{"4", "30", "shot00.bmp", "movie.avi", "more"}, syntax, false},
      {{"4", "shot00.bmp", "movie.avi"}, syntax, false},
      {{"1", "5", "shot00.bmp", "movie.avi"},
       "Kinetro: warning: Invalid frame count (valid range: 2..999)\n", false},
      {{"4", "9", "shot00.bmp", "movie.avi"},
       "Kinetro: warning: Invalid frame per second (must be >= 10)\n", false},
      {{"4", "30", "shot01.bmp", "movie.avi"},
       "Kinetro: warning: Error reading input file:\n  shot04.bmp\n", true},
      {{"4", "30", "missing00.bmp", "movie.avi"},
       "Kinetro: warning: Error reading input file:\n  missing00.bmp\n", false},
      {{"4", "30", "shot00.bmp", "shot02.bmp"}, "Kinetro: warning: AVIFileOpen failed.\n", false},
  };
  for (const Case& row : cases) {
    unlink(dir.Path("movie.avi").c_str());
    ProcessResult result = Run(row.arguments);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.standardError, row.standardError);
    EXPECT_EQ(Exists(dir.Path("movie.avi")), row.makesMovie) << row.standardError;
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

TEST_F(KinetroProcess, AHeadlessRunNeverLoadsQt) {
  ProcessResult result = Run({"4", "30", "shot00.bmp", "movie.avi"}, {"LD_DEBUG=files"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_NE(result.standardError.find("file=libc.so"), std::string::npos) << "no loader trace";
  EXPECT_EQ(result.standardError.find("Qt6"), std::string::npos);
  EXPECT_EQ(result.standardError.find("winport_qt"), std::string::npos);
  EXPECT_NE(result.standardError.find("Kinetro: Done.\n"), std::string::npos);
}

}  // namespace
