// A movie past 1 GiB, written through the calls as the engine writes it, so that it continues
// as OpenDML with the default split: ffprobe counts every frame and our reader reads each back.
#include "support/avi_movies.h"
#include "support/ffmpeg_oracle.h"
#include "support/test_support.h"

#include "avi_reader.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Each frame carries its number at both ends, so a frame found at the wrong place shows.
void Stamp(Bytes& pixels, uint32_t frame) {
  Set32(pixels, 0, frame);
  Set32(pixels, pixels.size() - 4, frame);
}

TEST(LargeMovie, FullHdMoviePastOneGibibyteReadsBackWhole) {
  const int frames = 300;
  TempDir dir;
  std::string path = dir.Path("large.avi");
  EngineMovie movie;
  movie.header = HeaderOf(1920, 1080, 24);
  movie.rate = 30;
  Bytes pixels = PatternFrame(movie.header, 0);
  // Built frame by frame, so as not to hold 1.8 GB: WriteEngineMovie would want them all.
  WriteMovieFrames(path, movie, frames, [&](int i, Bytes& frame) {
    if (frame.empty()) frame = pixels;
    Stamp(frame, static_cast<uint32_t>(i));
  });

  EXPECT_GT(std::filesystem::file_size(path), uint64_t{1} << 30);
  MovieProbe probe = ProbeMovie(path);
  EXPECT_EQ(probe.streams, 1);
  EXPECT_EQ(probe.width, 1920);
  EXPECT_EQ(probe.height, 1080);
  EXPECT_EQ(probe.rate, "30/1");
  EXPECT_EQ(probe.frames, frames);

  winport::AviReader reader;
  ASSERT_TRUE(reader.Open(path.c_str()));
  ASSERT_EQ(reader.FrameCount(), frames);
  std::vector<BYTE> read;
  for (int i = 0; i < frames; ++i) {
    ASSERT_TRUE(reader.ReadFrame(i, read)) << "frame " << i;
    Stamp(pixels, static_cast<uint32_t>(i));
    ASSERT_TRUE(read == pixels) << "frame " << i;
  }
}

}  // namespace
