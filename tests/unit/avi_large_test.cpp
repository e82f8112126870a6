// A movie past 1 GiB, written through the calls as the engine writes it, so that it continues
// as OpenDML with the default split: ffprobe counts every frame and our reader reads each back.
#include "support/avi_movies.h"
#include "support/ffmpeg_oracle.h"
#include "support/test_support.h"

#include "avi_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Each frame carries its number at both ends, so a frame found at the wrong place shows.
void Stamp(Bytes& pixels, uint32_t frame) {
  Set32(pixels, 0, frame);
  Set32(pixels, pixels.size() - 4, frame);
}

struct Chunk {
  uint64_t at;
  std::string id;
  uint32_t size;
  std::string type;  // a RIFF's or LIST's own code
};

// The chunks from offset at up to end, read from the file without reading the data between.
std::vector<Chunk> ChunksOf(std::ifstream& file, uint64_t at, uint64_t end) {
  std::vector<Chunk> chunks;
  while (at + 8 <= end) {
    char header[12] = {};
    file.seekg(static_cast<std::streamoff>(at));
    if (!file.read(header, sizeof header)) break;
    uint32_t size = Get32(Bytes(header, header + 12), chunkSizeAt);
    chunks.push_back({at, std::string(header, 4), size, std::string(header + 8, 4)});
    at += chunkDataAt + size + (size & 1);
  }
  return chunks;
}

// Past 1 GiB the movie goes on in AVIX RIFFs: each holds at most the split and one frame, and
// the first, as AVI 1.0 players read it, ends with its idx1.
void ExpectOpenDmlRiffs(const std::string& path, uint64_t frameChunk) {
  std::ifstream file(path, std::ios::binary);
  uint64_t length = std::filesystem::file_size(path);
  std::vector<Chunk> riffs = ChunksOf(file, 0, length);
  ASSERT_GE(riffs.size(), 2u);
  const Chunk& last = riffs.back();
  EXPECT_EQ(last.at + chunkDataAt + last.size, length) << "RIFFs cover the file";
  for (size_t i = 0; i < riffs.size(); ++i) {
    EXPECT_EQ(riffs[i].id, "RIFF") << i;
    EXPECT_EQ(riffs[i].type, i == 0 ? "AVI " : "AVIX") << i;
    EXPECT_LE(chunkDataAt + riffs[i].size, (uint64_t{1} << 30) + frameChunk) << "RIFF " << i;
  }
  std::vector<Chunk> first = ChunksOf(file, listTypeAt + 4, chunkDataAt + riffs[0].size);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.back().id, "idx1");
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
  ExpectOpenDmlRiffs(path, chunkDataAt + pixels.size());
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
