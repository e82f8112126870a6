// Outputs past the sizes a 32-bit file offset holds, from the programs themselves: a strip past
// 2 GiB and a movie past 4 GiB, each read back by ffmpeg frame by frame. A few distinct frames
// under many names (hard links) keep the input small; each output frame's checksum is compared
// with ffmpeg's decoding of the frame that belongs there, so a frame out of place shows.
#include "support/ffmpeg_oracle.h"
#include "support/process.h"
#include "support/programs.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const int distinctFrames = 4;

ProcessOptions LongRun() {
  ProcessOptions options;
  options.timeoutSeconds = 600;
  return options;
}

Bytes FirstBytes(const std::string& path, size_t count) {
  std::ifstream file(path, std::ios::binary);
  Bytes bytes(count);
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
  bytes.resize(static_cast<size_t>(file.gcount()));
  return bytes;
}

std::string NumberedName(int number, int digits) {
  char name[32];
  std::snprintf(name, sizeof name, "shot%0*d.bmp", digits, number);
  return name;
}

// count frames of shape named shot0..., frame i the same file as frame i % distinctFrames.
void LinkFrames(const TempDir& dir, int count, int digits, const BmpShape& shape) {
  for (int number = 0; number < count; ++number) {
    std::string name = dir.Path(NumberedName(number, digits));
    if (number < distinctFrames) {
      WriteBytes(name, MakeBmp(NumberedShape(number, shape)));
    } else {
      std::string same = dir.Path(NumberedName(number % distinctFrames, digits));
      ASSERT_EQ(link(same.c_str(), name.c_str()), 0) << name;
    }
  }
}

// ffmpeg's MD5 of each frame it decodes from the input, in order.
std::vector<std::string> FrameChecksums(const std::vector<std::string>& input) {
  std::vector<std::string> arguments = {"-v", "error"};
  arguments.insert(arguments.end(), input.begin(), input.end());
  arguments.insert(arguments.end(), {"-pix_fmt", "bgr24", "-f", "framemd5", "-"});
  ProcessResult result = RunProgram("/usr/bin/ffmpeg", arguments, "/", {}, LongRun());
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  std::vector<std::string> sums;
  std::istringstream lines(result.standardOutput);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    sums.push_back(line.substr(line.rfind(',') + 2));
  }
  return sums;
}

std::vector<std::string> DistinctChecksums(const TempDir& dir, int digits) {
  std::vector<std::string> sums;
  for (int number = 0; number < distinctFrames; ++number) {
    std::vector<std::string> one = FrameChecksums({"-i", dir.Path(NumberedName(number, digits))});
    sums.push_back(one.empty() ? "" : one[0]);
  }
  return sums;
}

uint64_t FileSize(const std::string& path) { return std::filesystem::file_size(path); }

// 99 frames of 4000 x 1850 at 24 bits (22,200,000 bytes each): 2,197,800,054 bytes. ffmpeg's
// BMP reader takes no picture that tall, so it reads the strip's pixels as raw video, one frame
// a picture, after the 54 bytes of headers: the rows bottom-up, so the last frame comes first
// and upside down.
TEST(LargeOutputs, AStripPastTwoGibibytesReadsBackFrameByFrame) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "no ffmpeg (bash scripts/install_deps.sh installs it)";
  TempDir dir;
  const BmpShape shape{4000, 1850};
  const uint64_t frameBytes = 4000 * 3 * 1850;
  LinkFrames(dir, 99, 2, shape);
  ProcessResult result = RunProgram("stackle", stackle.Arguments(99, "shot00.bmp", "strip.bmp"),
                                    dir.Root(), {}, LongRun());
  ASSERT_EQ(result.standardError, "Stackle: Done.\n");
  const uint64_t size = 54 + 99 * frameBytes;
  ASSERT_GT(size, uint64_t{1} << 31);
  ASSERT_EQ(FileSize(dir.Path("strip.bmp")), size);
  Bytes headers = FirstBytes(dir.Path("strip.bmp"), 54);
  EXPECT_EQ(Get32(headers, bfSizeAt), size);
  EXPECT_EQ(Get32(headers, bfOffBitsAt), 54u);
  EXPECT_EQ(Get32(headers, biHeightAt), 99u * 1850);

  std::vector<std::string> expected = DistinctChecksums(dir, 2);
  std::vector<std::string> got = FrameChecksums(
      {"-f", "rawvideo", "-pixel_format", "bgr24", "-video_size", "4000x1850",
       "-skip_initial_bytes", "54", "-i", dir.Path("strip.bmp"), "-vf", "vflip"});
  ASSERT_EQ(got.size(), 99u);
  for (int i = 0; i < 99; ++i) {
    EXPECT_EQ(got[i], expected[(98 - i) % distinctFrames]) << "the strip's frame " << 98 - i;
  }
  std::filesystem::remove(dir.Path("strip.bmp"));
}

// 700 full-HD frames at 24 bits (6,220,800 bytes each): over 4.35 GB of frames, past 4 GiB.
TEST(LargeOutputs, AMoviePastFourGibibytesReadsBackFrameByFrame) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "no ffmpeg (bash scripts/install_deps.sh installs it)";
  TempDir dir;
  LinkFrames(dir, 700, 3, BmpShape{1920, 1080});
  ProcessResult result = RunProgram(
      "kinetro", kinetro.Arguments(700, "shot000.bmp", "movie.avi"), dir.Root(), {},
      LongRun());
  ASSERT_EQ(result.standardError, "Kinetro: Done.\n");
  ASSERT_GT(FileSize(dir.Path("movie.avi")), uint64_t{700} * 1920 * 3 * 1080);
  ASSERT_GT(FileSize(dir.Path("movie.avi")), uint64_t{1} << 32);

  std::vector<std::string> expected = DistinctChecksums(dir, 3);
  std::vector<std::string> got = FrameChecksums({"-i", dir.Path("movie.avi")});
  ASSERT_EQ(got.size(), 700u);
  for (int i = 0; i < 700; ++i) {
    EXPECT_EQ(got[i], expected[i % distinctFrames]) << "the movie's frame " << i;
  }
  std::filesystem::remove(dir.Path("movie.avi"));
}

}  // namespace
