// The AVIFile calls and the movie they write: ffprobe and ffmpeg as oracles for what players
// see, byte layouts worked out by hand, the OpenDML split at a small split size, and the
// failure paths the movie engine relies on.
#include "support/avi_movies.h"
#include "support/ffmpeg_oracle.h"
#include "support/test_support.h"

#include "avi_reader.h"
#include "avi_writer.h"
#include "avifile_seam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>

namespace {

// ---- round trip through the calls, checked by ffprobe, ffmpeg and our reader ----------------

struct MovieCase {
  const char* name;
  LONG width;
  LONG height;
  WORD bits;
  DWORD rate;
  int frames;
  const char* pixelFormat;  // what ffmpeg decodes the frames to for comparison
};

// Reports name the case, not the bytes of the record.
void PrintTo(const MovieCase& row, std::ostream* out) { *out << row.name; }

class MovieRoundTrip : public ::testing::TestWithParam<MovieCase> {};

EngineMovie MovieFor(const MovieCase& c) {
  EngineMovie movie;
  movie.header = HeaderOf(c.width, c.height, c.bits, c.bits == 8 ? 256 : 0);
  if (c.bits == 8) movie.palette = GreyRamp(256);
  movie.rate = c.rate;
  for (int i = 0; i < c.frames; ++i) movie.frames.push_back(PatternFrame(movie.header, i));
  return movie;
}

TEST_P(MovieRoundTrip, FfmpegDecodesEveryFrameToThePixelsWritten) {
  const MovieCase& c = GetParam();
  TempDir dir;
  std::string path = dir.Path("movie.avi");
  EngineMovie movie = MovieFor(c);
  WriteEngineMovie(path, movie);

  MovieProbe probe = ProbeMovie(path);
  EXPECT_EQ(probe.streams, 1);
  EXPECT_EQ(probe.codec, "rawvideo");
  EXPECT_EQ(probe.width, c.width);
  EXPECT_EQ(probe.height, c.height);
  EXPECT_EQ(probe.rate, std::to_string(c.rate) + "/1");
  EXPECT_EQ(probe.frames, c.frames);

  Bytes expected;
  for (const Bytes& frame : movie.frames) {
    Bytes decoded = AsDecoded(frame, movie.header, movie.palette, c.pixelFormat);
    expected.insert(expected.end(), decoded.begin(), decoded.end());
  }
  EXPECT_TRUE(DecodeMovie(path, c.pixelFormat) == expected) << "ffmpeg's pixels differ";
}

TEST_P(MovieRoundTrip, OurReaderGivesBackEveryFrame) {
  const MovieCase& c = GetParam();
  TempDir dir;
  std::string path = dir.Path("movie.avi");
  EngineMovie movie = MovieFor(c);
  WriteEngineMovie(path, movie);

  winport::AviReader reader;
  ASSERT_TRUE(reader.Open(path.c_str()));
  ASSERT_EQ(reader.FrameCount(), c.frames);
  EXPECT_EQ(reader.Rate(), c.rate);
  EXPECT_EQ(reader.Scale(), 1u);
  EXPECT_EQ(std::memcmp(&reader.Format(), &movie.header, sizeof movie.header), 0);
  EXPECT_EQ(reader.ColorTable().size(), movie.palette.size());
  for (int i = 0; i < c.frames; ++i) {
    std::vector<BYTE> pixels;
    ASSERT_TRUE(reader.ReadFrame(i, pixels));
    EXPECT_TRUE(pixels == movie.frames[static_cast<size_t>(i)]) << "frame " << i;
  }
}

const MovieCase movieCases[] = {
    {"bgr24_even", 8, 6, 24, 25, 3, "bgr24"},
    {"bgr24_odd_width_pads_rows", 5, 3, 24, 10, 4, "bgr24"},
    {"pal8_odd_width_with_palette", 7, 5, 8, 30, 3, "bgr24"},
    {"rgb555_odd_width", 9, 4, 16, 12, 2, "rgb555le"},
    {"bgra32", 3, 3, 32, 1000, 2, "bgra"},
    {"bgr24_one_pixel", 1, 1, 24, 60, 5, "bgr24"},
};

INSTANTIATE_TEST_SUITE_P(Depths, MovieRoundTrip, ::testing::ValuesIn(movieCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- byte layout of a small movie, worked out by hand -----------------------------------------

// Two frames of a 1x1 24-bit movie at 25 frames per second, the second frame given 3 bytes so
// that its chunk needs a pad byte. Offsets:
//     0 RIFF 'AVI '          12 LIST hdrl           24 avih (56)         88 LIST strl
//   100 strh (56)           164 strf (40)          212 indx (16408)   16628 LIST odml
// 16640 dmlh (248)        16896 LIST movi        16908 00db (4)       16920 00db (3) + pad
// 16932 ix00 (40)         16980 idx1 (32)        17020 end
TEST(MovieLayout, SmallMovieChunksSizesAndIndexesAreAsWorkedOutByHand) {
  TempDir dir;
  std::string path = dir.Path("layout.avi");
  EngineMovie movie;
  movie.header = HeaderOf(1, 1, 24);
  movie.frames = {{1, 2, 3, 0}, {4, 5, 6}};
  WriteEngineMovie(path, movie);
  Bytes b = ReadBytes(path);
  ASSERT_EQ(b.size(), 17020u);

  struct Expected {
    size_t at;
    const char* id;
    uint32_t size;
  };
  const Expected chunks[] = {{0, "RIFF", 17012},   {12, "LIST", 16876},  {24, "avih", 56},
                             {88, "LIST", 16532},  {100, "strh", 56},    {164, "strf", 40},
                             {212, "indx", 16408}, {16628, "LIST", 260}, {16640, "dmlh", 248},
                             {16896, "LIST", 76},  {16908, "00db", 4},   {16920, "00db", 3},
                             {16932, "ix00", 40},  {16980, "idx1", 32}};
  for (const Expected& e : chunks) {
    EXPECT_EQ(FourCcAt(b, e.at), e.id) << "at " << e.at;
    EXPECT_EQ(Get32(b, e.at + chunkSizeAt), e.size) << e.id << " at " << e.at;
  }
  // The layout the other tests count on is this one.
  const OurMovieLayout ours;
  EXPECT_EQ((std::vector<size_t>{ours.hdrl, ours.avih, ours.strl, ours.strh, ours.strf, ours.indx,
                                 ours.odml, ours.dmlh, ours.movi, ours.firstFrame}),
            (std::vector<size_t>{12, 24, 88, 100, 164, 212, 16628, 16640, 16896, 16908}));
  const size_t secondFrame = 16920, ix00 = 16932, idx1 = 16980;
  EXPECT_EQ(FourCcAt(b, listTypeAt), "AVI ");
  EXPECT_EQ(FourCcAt(b, ours.hdrl + listTypeAt), "hdrl");
  EXPECT_EQ(FourCcAt(b, ours.strl + listTypeAt), "strl");
  EXPECT_EQ(FourCcAt(b, ours.odml + listTypeAt), "odml");
  EXPECT_EQ(FourCcAt(b, ours.movi + listTypeAt), "movi");
  EXPECT_EQ(b[secondFrame + chunkDataAt + 3], 0) << "pad byte";

  // avih: 40000 us per frame, 4*25 bytes per second, AVIF_HASINDEX, 2 frames, 1 stream,
  // buffer 4, 1x1.
  const uint32_t avih[] = {40000, 100, 0, 0x10, 2, 0, 1, 4, 1, 1};
  for (size_t i = 0; i < std::size(avih); ++i)
    EXPECT_EQ(Get32(b, ours.avih + avihAt.dwMicroSecPerFrame + 4 * i), avih[i]) << "avih " << i;
  // strh: vids, 'DIB ', flags, priority+language, initial, scale 1, rate 25, start, length 2,
  // buffer 4, quality, sample size, then rcFrame 0,0,1,1 as 16-bit values.
  EXPECT_EQ(FourCcAt(b, ours.strh + strhAt.fccType), "vids");
  EXPECT_EQ(FourCcAt(b, ours.strh + strhAt.fccHandler), "DIB ");
  const uint32_t strh[] = {0, 0, 0, 1, 25, 0, 2, 4, 0, 0, 0, 0x00010001};
  for (size_t i = 0; i < std::size(strh); ++i)
    EXPECT_EQ(Get32(b, ours.strh + strhAt.fccHandler + 4 + 4 * i), strh[i]) << "strh " << i;
  EXPECT_TRUE(std::equal(b.begin() + ours.strf + chunkDataAt, b.begin() + ours.indx,
                         reinterpret_cast<const uint8_t*>(&movie.header)));

  // indx: 4 longs per entry, index of indexes, 1 entry, '00db'; the entry: ix00 at 16932,
  // 48 bytes with its header, 2 frames.
  EXPECT_EQ(Get32(b, ours.indx + indxAt.wLongsPerEntry), 0x00000004u);
  EXPECT_EQ(Get32(b, ours.indx + indxAt.nEntriesInUse), 1u);
  EXPECT_EQ(FourCcAt(b, ours.indx + indxAt.dwChunkId), "00db");
  EXPECT_EQ(Get32(b, ours.indx + indxAt.qwOffset), 16932u);
  EXPECT_EQ(Get32(b, ours.indx + indxAt.qwOffset + 4), 0u);
  EXPECT_EQ(Get32(b, ours.indx + indxAt.dwSize), 48u);
  EXPECT_EQ(Get32(b, ours.indx + indxAt.dwDuration), 2u);
  EXPECT_EQ(Get32(b, ours.dmlh + dmlhAt.dwTotalFrames), 2u) << "dmlh total frames";

  // frames and pad
  EXPECT_EQ(Get32(b, ours.firstFrame + chunkDataAt), 0x00030201u);
  EXPECT_EQ(b[secondFrame + chunkDataAt], 4);
  // ix00: 2 longs per entry, index of chunks, 2 entries, '00db', base 16896 (the movi list);
  // data offsets 20 and 32 from it, sizes 4 and 3, both key frames (bit 31 clear).
  EXPECT_EQ(Get32(b, ix00 + ix00At.wLongsPerEntry), 0x01000002u);
  EXPECT_EQ(Get32(b, ix00 + ix00At.nEntriesInUse), 2u);
  EXPECT_EQ(FourCcAt(b, ix00 + ix00At.dwChunkId), "00db");
  EXPECT_EQ(Get32(b, ix00 + ix00At.qwBaseOffset), 16896u);
  EXPECT_EQ(Get32(b, ix00 + ix00At.qwBaseOffset + 4), 0u);
  const uint32_t ix00Entries[] = {20, 4, 32, 3};
  for (size_t i = 0; i < std::size(ix00Entries); ++i)
    EXPECT_EQ(Get32(b, ix00 + ix00At.dwOffset + 4 * i), ix00Entries[i]) << "ix00 " << i;
  // idx1: offsets from the 'movi' code at 16904, each a key frame.
  const uint32_t idx1Entries[] = {0, 0x10, 4, 4, 0, 0x10, 16, 3};
  for (size_t i = 0; i < std::size(idx1Entries); ++i) {
    if (i % 4 == 0)
      EXPECT_EQ(FourCcAt(b, idx1 + idx1At.ckid + 4 * i), "00db");
    else
      EXPECT_EQ(Get32(b, idx1 + idx1At.ckid + 4 * i), idx1Entries[i]) << "idx1 " << i;
  }
}

// ---- the OpenDML split, crossed with kilobytes ---------------------------------------------

struct SplitCase {
  const char* name;
  uint64_t splitSize;
  LONG width;
  LONG height;
  WORD bits;
  int frames;
};

// Reports name the case, not the bytes of the record.
void PrintTo(const SplitCase& row, std::ostream* out) { *out << row.name; }

class OpenDmlSplit : public ::testing::TestWithParam<SplitCase> {
 protected:
  void TearDown() override { winport::SetAviSplitSize(0); }
};

// The top-level RIFFs of a file: offset and size of each.
std::vector<std::pair<size_t, uint32_t>> RiffsOf(const Bytes& b) {
  std::vector<std::pair<size_t, uint32_t>> riffs;
  for (size_t at = 0; at + 12 <= b.size(); at += chunkDataAt + Get32(b, at + chunkSizeAt) +
                                                  (Get32(b, at + chunkSizeAt) & 1)) {
    if (FourCcAt(b, at) != "RIFF") break;
    riffs.push_back({at, Get32(b, at + chunkSizeAt)});
  }
  return riffs;
}

TEST_P(OpenDmlSplit, EveryFrameReadableAndEveryRiffWithinTheSplit) {
  const SplitCase& c = GetParam();
  winport::SetAviSplitSize(c.splitSize);
  TempDir dir;
  std::string path = dir.Path("split.avi");
  EngineMovie movie;
  movie.header = HeaderOf(c.width, c.height, c.bits, c.bits == 8 ? 256 : 0);
  if (c.bits == 8) movie.palette = GreyRamp(256);
  for (int i = 0; i < c.frames; ++i) movie.frames.push_back(PatternFrame(movie.header, i));
  WriteEngineMovie(path, movie);

  Bytes b = ReadBytes(path);
  auto riffs = RiffsOf(b);
  ASSERT_GE(riffs.size(), 3u);
  EXPECT_EQ(riffs.back().first + 8 + riffs.back().second, b.size()) << "RIFFs cover the file";
  EXPECT_EQ(FourCcAt(b, listTypeAt), "AVI ");
  uint64_t chunk = chunkDataAt + movie.header.biSizeImage;
  for (size_t i = 1; i < riffs.size(); ++i) {
    EXPECT_EQ(FourCcAt(b, riffs[i].first + listTypeAt), "AVIX");
  }
  // A RIFF passes the split only when one frame alone (in the first, with the headers) does.
  const OurMovieLayout ours(movie.palette.size() * sizeof(RGBQUAD));
  uint64_t headers = ours.firstFrame;
  EXPECT_LE(riffs[0].second + 8, std::max<uint64_t>(c.splitSize, headers + chunk + 100));
  for (size_t i = 1; i < riffs.size(); ++i) {
    EXPECT_LE(riffs[i].second + 8, std::max<uint64_t>(c.splitSize, chunk + 100)) << "RIFF " << i;
  }
  // The super index has one entry per RIFF; dmlh and strh count all frames, avih those of idx1.
  ASSERT_EQ(FourCcAt(b, ours.indx), "indx");
  EXPECT_EQ(Get32(b, ours.indx + indxAt.nEntriesInUse), riffs.size());
  EXPECT_EQ(Get32(b, ours.strh + strhAt.dwLength), static_cast<uint32_t>(c.frames))
      << "strh dwLength";
  size_t idx1 = ours.hdrl;
  while (idx1 + 8 < riffs[0].second + 8 && FourCcAt(b, idx1) != "idx1")
    idx1 += chunkDataAt + Get32(b, idx1 + chunkSizeAt);
  ASSERT_EQ(FourCcAt(b, idx1), "idx1");
  uint32_t totalFrames = Get32(b, ours.avih + avihAt.dwTotalFrames);
  EXPECT_EQ(totalFrames, Get32(b, idx1 + chunkSizeAt) / idx1At.entrySize) << "avih dwTotalFrames";
  EXPECT_LT(totalFrames, static_cast<uint32_t>(c.frames));
  ASSERT_EQ(FourCcAt(b, ours.dmlh), "dmlh");
  EXPECT_EQ(Get32(b, ours.dmlh + dmlhAt.dwTotalFrames), static_cast<uint32_t>(c.frames));

  MovieProbe probe = ProbeMovie(path);
  EXPECT_EQ(probe.frames, c.frames);
  Bytes expected;
  for (const Bytes& frame : movie.frames) {
    Bytes decoded = AsDecoded(frame, movie.header, movie.palette);
    expected.insert(expected.end(), decoded.begin(), decoded.end());
  }
  EXPECT_TRUE(DecodeMovie(path) == expected) << "ffmpeg's pixels differ";

  winport::AviReader reader;
  ASSERT_TRUE(reader.Open(path.c_str()));
  ASSERT_EQ(reader.FrameCount(), c.frames);
  for (int i = 0; i < c.frames; ++i) {
    std::vector<BYTE> pixels;
    ASSERT_TRUE(reader.ReadFrame(i, pixels));
    EXPECT_TRUE(pixels == movie.frames[static_cast<size_t>(i)]) << "frame " << i;
  }
}

const SplitCase splitCases[] = {
    {"several_frames_per_riff", 4096, 16, 16, 24, 40},
    {"frame_larger_than_split", 1000, 16, 16, 24, 5},
    {"pal8_odd_width", 16384, 31, 17, 8, 70},
};

INSTANTIATE_TEST_SUITE_P(SmallSplit, OpenDmlSplit, ::testing::ValuesIn(splitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The writer itself over a 1x1 24-bit stream at 25 frames per second.
class SmallWriter {
 public:
  explicit SmallWriter(const std::string& path, uint64_t splitSize = winport::defaultSplitSize) {
    writer.splitSize = splitSize;
    EXPECT_EQ(writer.Create(path.c_str()), AVIERR_OK);
    AVISTREAMINFOA info = {};
    info.fccType = streamtypeVIDEO;
    info.dwScale = 1;
    info.dwRate = 25;
    SetRect(&info.rcFrame, 0, 0, 1, 1);
    writer.SetStream(info);
  }
  HRESULT SetFormat(const Bytes& format) {
    return writer.SetFormat(format.data(), static_cast<LONG>(format.size()));
  }
  HRESULT Write(const Bytes& frame) {
    return writer.WriteFrame(frame.data(), static_cast<LONG>(frame.size()), true);
  }
  HRESULT Close() { return writer.Close(); }

 private:
  winport::AviWriter writer;
};

Bytes HeaderBytes(const BITMAPINFOHEADER& header) {
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&header);
  return Bytes(bytes, bytes + sizeof header);
}

// A stream format of odd size keeps its size in strf and is followed by a pad byte, so that the
// chunk after it starts on an even offset as RIFF readers expect.
TEST(MovieLayout, AnOddSizedStreamFormatIsPadded) {
  TempDir dir;
  std::string path = dir.Path("odd.avi");
  Bytes format = HeaderBytes(HeaderOf(1, 1, 24));
  format.push_back(0x77);  // one byte of codec data after the header
  SmallWriter writer(path);
  ASSERT_EQ(writer.SetFormat(format), AVIERR_OK);
  ASSERT_EQ(writer.Write({1, 2, 3, 0}), AVIERR_OK);
  ASSERT_EQ(writer.Close(), AVIERR_OK);
  Bytes b = ReadBytes(path);
  const OurMovieLayout ours;
  ASSERT_EQ(FourCcAt(b, ours.strf), "strf");
  EXPECT_EQ(Get32(b, ours.strf + chunkSizeAt), 41u);
  EXPECT_EQ(b[ours.strf + chunkDataAt + 40], 0x77);
  EXPECT_EQ(b[ours.strf + chunkDataAt + 41], 0) << "pad byte";
  EXPECT_EQ(FourCcAt(b, ours.strf + chunkDataAt + 42), "indx");
  winport::AviReader reader;
  ASSERT_TRUE(reader.Open(path.c_str()));
  std::vector<BYTE> pixels;
  ASSERT_TRUE(reader.ReadFrame(0, pixels));
  EXPECT_EQ(pixels, (std::vector<BYTE>{1, 2, 3, 0}));
}

// Frames of 3 bytes (each chunk 12 with its pad byte; no DIB frame is that short, so the movie
// is looked at, not played) and split sizes a byte apart, so that
// some RIFF ends exactly on the split whatever the headers take: every RIFF, the first with its
// headers and idx1 included, is within the split and takes frames while the next one fits with
// its index entries (8 bytes in ix00, 16 more in idx1 in the first RIFF).
TEST(OpenDmlSplitSize, EveryRiffIsFilledUpToTheSplitAndNeverPastIt) {
  const int frames = 60;
  const uint64_t frameChunk = 12;
  for (uint64_t split = 17300; split < 17340; ++split) {
    TempDir dir;
    std::string path = dir.Path("split.avi");
    SmallWriter writer(path, split);
    ASSERT_EQ(writer.SetFormat(HeaderBytes(HeaderOf(1, 1, 24))), AVIERR_OK);
    for (int i = 0; i < frames; ++i) {
      ASSERT_EQ(writer.Write({static_cast<uint8_t>(i), 0, 7}), AVIERR_OK) << split;
    }
    ASSERT_EQ(writer.Close(), AVIERR_OK);
    Bytes b = ReadBytes(path);
    auto riffs = RiffsOf(b);
    ASSERT_GE(riffs.size(), 2u) << split;
    size_t idx1 = FindFourCc(b, "idx1");
    EXPECT_LT(idx1, riffs[1].first) << "idx1 ends the first RIFF";
    EXPECT_GT(Get32(b, idx1 + chunkSizeAt) / idx1At.entrySize, 1u) << "first RIFF's frames";
    for (size_t i = 0; i < riffs.size(); ++i) {
      uint64_t size = riffs[i].second + 8;
      EXPECT_LE(size, split) << "RIFF " << i << " of split " << split;
      uint64_t growth = frameChunk + 8 + (i == 0 ? 16 : 0);
      if (i + 1 < riffs.size()) {
        EXPECT_GT(size + growth, split) << "RIFF " << i << " ended early, split " << split;
      }
    }
    EXPECT_EQ(riffs.back().first + 8 + riffs.back().second, b.size()) << "RIFFs cover the file";
    EXPECT_EQ(Get32(b, OurMovieLayout().indx + indxAt.nEntriesInUse), riffs.size()) << split;
  }
}

// The super index has room for 1024 RIFFs: with a RIFF per frame the 1025th frame is refused,
// and the movie of the 1024 before it keeps its index within its room and the chunk after it.
TEST(OpenDmlSplitSize, TheRiffPastTheSuperIndexRoomIsRefused) {
  TempDir dir;
  std::string path = dir.Path("many.avi");
  SmallWriter writer(path, 1);  // every frame past the first begins a RIFF
  ASSERT_EQ(writer.SetFormat(HeaderBytes(HeaderOf(1, 1, 24))), AVIERR_OK);
  const int room = static_cast<int>(winport::maxSuperIndexEntries);
  for (int i = 0; i < room; ++i) {
    ASSERT_EQ(writer.Write({static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), 0, 0}),
              AVIERR_OK)
        << "frame " << i;
  }
  EXPECT_EQ(writer.Write({0, 0, 0, 0}), AVIERR_FILEWRITE);
  ASSERT_EQ(writer.Close(), AVIERR_OK);
  Bytes b = ReadBytes(path);
  const OurMovieLayout ours;
  EXPECT_EQ(RiffsOf(b).size(), static_cast<size_t>(room));
  ASSERT_EQ(FourCcAt(b, ours.indx), "indx");
  EXPECT_EQ(Get32(b, ours.indx + indxAt.nEntriesInUse), static_cast<uint32_t>(room));
  EXPECT_EQ(FourCcAt(b, ours.odml), "LIST") << "the super index stayed in its room";
  EXPECT_EQ(FourCcAt(b, ours.odml + listTypeAt), "odml");
  EXPECT_EQ(Get32(b, ours.dmlh + dmlhAt.dwTotalFrames), static_cast<uint32_t>(room));
  winport::AviReader reader;
  ASSERT_TRUE(reader.Open(path.c_str()));
  ASSERT_EQ(reader.FrameCount(), room);
  std::vector<BYTE> pixels;
  ASSERT_TRUE(reader.ReadFrame(room - 1, pixels));
  EXPECT_EQ(pixels, (std::vector<BYTE>{0xFF, 0x03, 0, 0}));
}

// ---- failure paths of the calls ----------------------------------------------------------------

TEST(AviFileOpen, UnopenableNamesFailWithNullHandle) {
  TempDir dir;
  WriteBytes(dir.Path("plain.txt"), {1, 2, 3});
  std::filesystem::create_directory(dir.Path("folder"));
  const std::string names[] = {dir.Path("missing/movie.avi"), dir.Path("plain.txt/movie.avi"),
                               dir.Path("folder"), ""};
  for (const std::string& name : names) {
    PAVIFILE file = reinterpret_cast<PAVIFILE>(1);
    EXPECT_NE(AVIFileOpenA(&file, name.c_str(), OF_WRITE | OF_CREATE, nullptr), AVIERR_OK) << name;
    EXPECT_EQ(file, nullptr) << name;
  }
  EXPECT_EQ(ReadBytes(dir.Path("plain.txt")), (Bytes{1, 2, 3}));
}

// In a child, which as root first becomes nobody, since permissions do not bind root.
TEST(AviFileOpen, ReadOnlyFolderFailsWithNullHandle) {
  TempDir dir;
  std::string locked = dir.Path("locked");
  std::filesystem::create_directory(locked);
  namespace fs = std::filesystem;
  fs::permissions(dir.Root(),
                  fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                              fs::perms::others_exec);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    PAVIFILE file = reinterpret_cast<PAVIFILE>(1);
    HRESULT result =
        AVIFileOpenA(&file, (locked + "/movie.avi").c_str(), OF_WRITE | OF_CREATE, nullptr);
    _exit(result == AVIERR_OK ? 1 : file != nullptr ? 2 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: opened, 2: handle not null, 3: could not drop root";
  EXPECT_FALSE(fs::exists(locked + "/movie.avi"));
}

TEST(AviFileOpen, ExistingFileIsEmptiedAndReplaced) {
  TempDir dir;
  std::string path = dir.Path("movie.avi");
  WriteBytes(path, Bytes(100000, 0xEE));
  EngineMovie movie;
  movie.header = HeaderOf(4, 2, 24);
  movie.frames = {PatternFrame(movie.header, 0)};
  WriteEngineMovie(path, movie);
  Bytes b = ReadBytes(path);
  ASSERT_GE(b.size(), 12u);
  EXPECT_EQ(Get32(b, chunkSizeAt) + chunkDataAt, b.size());
  EXPECT_EQ(ProbeMovie(path).frames, 1);
}

TEST(AviFileOpen, FileHeldAloneByAnotherOpenFailsAndIsNotEmptied) {
  TempDir dir;
  std::string path = dir.Path("held.avi");
  WriteBytes(path, {9, 8, 7, 6});
  // Held alone by another open; the library must not empty it.
  HANDLE holder = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  WriteBytes(dir.Path("other.avi"), {5, 5});
  int fd = open(dir.Path("other.avi").c_str(), O_RDONLY);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);

  const std::string held[] = {path, dir.Path("other.avi")};
  for (const std::string& name : held) {
    PAVIFILE second = reinterpret_cast<PAVIFILE>(1);
    EXPECT_NE(AVIFileOpenA(&second, name.c_str(), OF_WRITE | OF_CREATE, nullptr), AVIERR_OK)
        << name;
    EXPECT_EQ(second, nullptr);
  }
  EXPECT_EQ(ReadBytes(dir.Path("other.avi")), (Bytes{5, 5}));
  close(fd);
  CloseHandle(holder);
  EXPECT_EQ(ReadBytes(path), (Bytes{9, 8, 7, 6}));
}

// The platform's library opens a movie shared for reading and writing: a program that made the
// file and holds it open for writing, sharing both, lets the library write it.
TEST(AviFileOpen, AFileHeldSharedForWritingIsWrittenThroughTheLibrary) {
  TempDir dir;
  std::string path = dir.Path("made.avi");
  HANDLE maker = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(maker, INVALID_HANDLE_VALUE);
  EngineMovie movie;
  movie.header = HeaderOf(4, 2, 24);
  movie.frames = {PatternFrame(movie.header, 0)};
  WriteEngineMovie(path, movie);
  CloseHandle(maker);
  EXPECT_EQ(ProbeMovie(path).frames, 1);
}

// The engine's calls up to the stream format, each handle checked.
struct OpenMovie {
  PAVIFILE file = nullptr;
  PAVISTREAM plain = nullptr;
  PAVISTREAM compressed = nullptr;
  BITMAPINFOHEADER header;

  explicit OpenMovie(const std::string& path, BITMAPINFOHEADER format = HeaderOf(4, 2, 24))
      : header(format) {
    EXPECT_EQ(AVIFileOpenA(&file, path.c_str(), OF_WRITE | OF_CREATE, nullptr), AVIERR_OK);
    AVISTREAMINFOA info = {};
    info.fccType = streamtypeVIDEO;
    info.dwScale = 1;
    info.dwRate = 25;
    SetRect(&info.rcFrame, 0, 0, 4, 2);
    EXPECT_EQ(AVIFileCreateStreamA(file, &plain, &info), AVIERR_OK);
    AVICOMPRESSOPTIONS options = {};
    options.fccHandler = comptypeDIB;
    options.dwFlags = AVICOMPRESSF_VALID;
    EXPECT_EQ(AVIMakeCompressedStream(&compressed, plain, &options, nullptr), AVIERR_OK);
    EXPECT_EQ(AVIStreamSetFormat(compressed, 0, &header, sizeof header), AVIERR_OK);
  }
  HRESULT Write(LONG position, Bytes pixels) {
    return AVIStreamWrite(compressed, position, 1, pixels.data(), static_cast<LONG>(pixels.size()),
                          AVIIF_KEYFRAME, nullptr, nullptr);
  }
  void Release() {
    AVIStreamRelease(plain);
    AVIStreamRelease(compressed);
    AVIFileRelease(file);
  }
};

TEST(AviStreamWrite, BadArgumentsFailAndLeaveTheMovieValid) {
  TempDir dir;
  std::string path = dir.Path("movie.avi");
  OpenMovie movie(path);
  Bytes frame = PatternFrame(movie.header, 0);
  ASSERT_EQ(movie.Write(0, frame), AVIERR_OK);
  struct Bad {
    const char* name;
    LONG start;
    LONG samples;
    void* buffer;
    LONG bytes;
  };
  const Bad bad[] = {{"position_repeated", 0, 1, frame.data(), 24},
                     {"position_skips_ahead", 2, 1, frame.data(), 24},
                     {"position_negative", -1, 1, frame.data(), 24},
                     {"no_samples", 1, 0, frame.data(), 24},
                     {"negative_bytes", 1, 1, frame.data(), -24},
                     {"null_buffer", 1, 1, nullptr, 24}};
  for (const Bad& b : bad) {
    LONG samples = -5, bytes = -5;
    EXPECT_NE(AVIStreamWrite(movie.compressed, b.start, b.samples, b.buffer, b.bytes,
                             AVIIF_KEYFRAME, &samples, &bytes),
              AVIERR_OK)
        << b.name;
    EXPECT_EQ(samples, 0) << b.name;
  }
  LONG samples = 0, bytes = 0;
  EXPECT_EQ(
      AVIStreamWrite(movie.compressed, 1, 1, frame.data(), 24, AVIIF_KEYFRAME, &samples, &bytes),
      AVIERR_OK);
  EXPECT_EQ(samples, 1);
  EXPECT_EQ(bytes, 24);
  movie.Release();
  EXPECT_EQ(ProbeMovie(path).frames, 2);
}

TEST(AviStreamSetFormat, BadFormatsFail) {
  TempDir dir;
  OpenMovie movie(dir.Path("movie.avi"));
  BITMAPINFOHEADER header = HeaderOf(4, 2, 24);
  EXPECT_NE(AVIStreamSetFormat(movie.compressed, 0, nullptr, 40), AVIERR_OK);
  EXPECT_NE(AVIStreamSetFormat(movie.compressed, 0, &header, 0), AVIERR_OK);
  EXPECT_NE(AVIStreamSetFormat(movie.compressed, 0, &header, 12), AVIERR_OK)
      << "shorter than a header";
  EXPECT_NE(AVIStreamSetFormat(movie.compressed, 1, &header, 40), AVIERR_OK) << "not at position 0";
  EXPECT_NE(AVIStreamSetFormat(nullptr, 0, &header, 40), AVIERR_OK);
  movie.Release();
}

TEST(AviCreatingCalls, FailuresLeaveTheirHandleNull) {
  TempDir dir;
  PAVIFILE file = nullptr;
  ASSERT_EQ(AVIFileOpenA(&file, dir.Path("movie.avi").c_str(), OF_WRITE | OF_CREATE, nullptr),
            AVIERR_OK);
  AVISTREAMINFOA info = {};
  info.fccType = mmioFOURCC('a', 'u', 'd', 's');
  PAVISTREAM stream = reinterpret_cast<PAVISTREAM>(1);
  EXPECT_NE(AVIFileCreateStreamA(file, &stream, &info), AVIERR_OK) << "not a video stream";
  EXPECT_EQ(stream, nullptr);
  info.fccType = streamtypeVIDEO;
  info.dwScale = 1;
  info.dwRate = 25;
  PAVISTREAM plain = nullptr;
  ASSERT_EQ(AVIFileCreateStreamA(file, &plain, &info), AVIERR_OK);
  AVICOMPRESSOPTIONS options = {};
  options.fccHandler = mmioFOURCC('M', 'J', 'P', 'G');
  options.dwFlags = AVICOMPRESSF_VALID;
  PAVISTREAM compressed = reinterpret_cast<PAVISTREAM>(1);
  EXPECT_NE(AVIMakeCompressedStream(&compressed, plain, &options, nullptr), AVIERR_OK);
  EXPECT_EQ(compressed, nullptr);
  compressed = reinterpret_cast<PAVISTREAM>(1);
  EXPECT_NE(AVIMakeCompressedStream(&compressed, nullptr, &options, nullptr), AVIERR_OK);
  EXPECT_EQ(compressed, nullptr);
  EXPECT_EQ(AVIStreamRelease(plain), 0u);
  EXPECT_EQ(AVIFileRelease(file), 0u);
}

// The engine releases plain stream, compressed stream, file; the movie must come out whole
// whatever the order, and only after the last release.
TEST(AviRelease, MovieIsFinishedByTheLastReleaseInAnyOrder) {
  const char* orders[] = {"pcf", "cpf", "fpc", "fcp", "pfc", "cfp"};
  for (const char* order : orders) {
    SCOPED_TRACE(order);
    TempDir dir;
    std::string path = dir.Path("movie.avi");
    OpenMovie movie(path);
    Bytes frame = PatternFrame(movie.header, 1);
    ASSERT_EQ(movie.Write(0, frame), AVIERR_OK);
    for (const char* step = order; *step != '\0'; ++step) {
      winport::AviReader early;
      EXPECT_FALSE(early.Open(path.c_str())) << "finished before the last release";
      if (*step == 'p') AVIStreamRelease(movie.plain);
      if (*step == 'c') AVIStreamRelease(movie.compressed);
      if (*step == 'f') AVIFileRelease(movie.file);
    }
    winport::AviReader reader;
    ASSERT_TRUE(reader.Open(path.c_str()));
    EXPECT_EQ(reader.FrameCount(), 1);
  }
}

TEST(AviStreamWrite, FailedWriteOnAFullDeviceIsReported) {
  TempDir dir;
  const std::string full = MakeDeviceNode(dir, "full", 1, 7);
  if (full.empty()) GTEST_SKIP() << "no device node can be made here (needs root)";
  PAVIFILE file = nullptr;
  ASSERT_EQ(AVIFileOpenA(&file, full.c_str(), OF_WRITE | OF_CREATE, nullptr), AVIERR_OK);
  AVISTREAMINFOA info = {};
  info.fccType = streamtypeVIDEO;
  info.dwScale = 1;
  info.dwRate = 25;
  PAVISTREAM plain = nullptr;
  ASSERT_EQ(AVIFileCreateStreamA(file, &plain, &info), AVIERR_OK);
  BITMAPINFOHEADER header = HeaderOf(4, 2, 24);
  ASSERT_EQ(AVIStreamSetFormat(plain, 0, &header, sizeof header), AVIERR_OK);
  Bytes frame = PatternFrame(header, 0);
  EXPECT_NE(AVIStreamWrite(plain, 0, 1, frame.data(), 24, AVIIF_KEYFRAME, nullptr, nullptr),
            AVIERR_OK);
  AVIStreamRelease(plain);
  AVIFileRelease(file);
}

// A disk that fills up part-way (a file size limit, in a child so the limit stays there): the
// write that does not fit fails, and the movie holds the frames before it.
TEST(AviStreamWrite, DiskFullPartWayKeepsTheFramesBefore) {
  TempDir dir;
  std::string path = dir.Path("movie.avi");
  BITMAPINFOHEADER header = HeaderOf(40, 25, 24);  // 3000-byte frames
  const rlim_t limit = OurMovieLayout().firstFrame + 5 * (chunkDataAt + 3000) + 1500;
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit rl = {limit, limit};
    setrlimit(RLIMIT_FSIZE, &rl);
    OpenMovie movie(path, header);
    int failedAt = -1;
    for (int i = 0; i < 8 && failedAt < 0; ++i) {
      if (movie.Write(i, PatternFrame(header, i)) != AVIERR_OK) failedAt = i;
    }
    movie.Release();
    _exit(failedAt);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 5) << "the sixth frame is the one that does not fit";
  winport::AviReader reader;
  ASSERT_TRUE(reader.Open(path.c_str()));
  EXPECT_EQ(reader.FrameCount(), 5);
  EXPECT_EQ(ProbeMovie(path).frames, 5);
}

// ---- the writer's system calls -------------------------------------------------------------

// Headers gather in memory and go out with the next chunk, a patch of gathered bytes landing in
// memory; Flush writes what is left. A cut back to a chunk's start after a failed write is
// refused when gathered bytes before it were lost with that write, so no hole takes their place.
TEST(RiffWriter, HeadersGoOutWithTheNextChunkAndALostHeaderIsNeverCutPast) {
  TempDir dir;
  int fd = open(dir.Path("chunks.riff").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  winport::RiffWriter riff;
  riff.Attach(fd);
  uint64_t list = riff.BeginList(0x46464952, 0x20495641);  // "RIFF" "AVI "
  riff.Write("abc", 3);
  uint64_t odd = riff.BeginChunk(0x6B6E754A);  // "Junk"
  riff.Write("x", 1);
  riff.EndChunk(odd);
  EXPECT_EQ(ReadBytes(dir.Path("chunks.riff")).size(), 0u) << "nothing written yet";
  riff.WriteChunk(0x62643030, "pixels", 6);  // "00db"
  EXPECT_EQ(ReadBytes(dir.Path("chunks.riff")).size(), riff.Position()) << "all in one go";
  riff.Write("tail", 4);
  riff.EndChunk(list);
  riff.Flush();
  ASSERT_FALSE(riff.Failed());
  // Worked out by hand: odd chunks padded; Junk's size patched gathered, RIFF's in the file.
  Bytes expected = {'R', 'I', 'F', 'F', 35, 0, 0, 0, 'A', 'V', 'I', ' ', 'a', 'b', 'c',
                    'J', 'u', 'n', 'k', 1,  0, 0, 0, 'x', 0,   '0', '0', 'd', 'b', 6,
                    0,   0,   0,   'p', 'i', 'x', 'e', 'l', 's', 't', 'a', 'i', 'l', 0};
  EXPECT_EQ(ReadBytes(dir.Path("chunks.riff")), expected);
  close(fd);

  const std::string device = MakeDeviceNode(dir, "full", 1, 7);
  if (device.empty()) GTEST_SKIP() << "no device node can be made here (needs root)";
  int full = open(device.c_str(), O_WRONLY);
  ASSERT_GE(full, 0);
  winport::RiffWriter lost;
  lost.Attach(full);
  lost.BeginList(0x46464952, 0x20495641);
  uint64_t at = lost.Position();
  lost.WriteChunk(0x62643030, "pixels", 6);
  EXPECT_TRUE(lost.Failed());
  EXPECT_FALSE(lost.Truncate(at));
  EXPECT_TRUE(lost.Failed());
  close(full);
}

// ---- an ending that does not fit ----------------------------------------------------------

// The disk fills while the indexes are written at close, which no call can report: the movie is
// cut back to its last frame and its sizes and headers are patched in place, so it stays a whole
// AVI without indexes that players read by walking the movi lists.
struct EndingCase {
  const char* name;
  uint64_t splitSize;  // 0: one RIFF
  uint64_t room;       // bytes the file may take past the last frame
};

// Reports name the case, not the bytes of the record.
void PrintTo(const EndingCase& row, std::ostream* out) { *out << row.name; }

const EndingCase endings[] = {
    {"no_room_for_ix00", 0, 0},
    {"ix00_cut", 0, 40},
    {"idx1_cut", 0, 72 + 8 + 20},
    {"avix_ix00_cut", 20000, 40},
    {"avix_no_room", 20000, 0},
};

class EndingOnAFullDisk : public ::testing::TestWithParam<EndingCase> {
 protected:
  void TearDown() override { winport::SetAviSplitSize(0); }
};

constexpr int endingFrames = 7;

// Writes every frame in a child under a file size limit; true if every frame call succeeded.
bool WriteUnderLimit(const std::string& path, const BITMAPINFOHEADER& header, rlim_t limit) {
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit rl = {limit, limit};
    setrlimit(RLIMIT_FSIZE, &rl);
    OpenMovie movie(path, header);
    int failed = 0;
    for (int i = 0; i < endingFrames; ++i) {
      failed += movie.Write(i, PatternFrame(header, i)) != AVIERR_OK;
    }
    movie.Release();
    _exit(failed);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_P(EndingOnAFullDisk, MovieStaysWholeWithEveryFrame) {
  TempDir dir;
  winport::SetAviSplitSize(GetParam().splitSize);
  BITMAPINFOHEADER header = HeaderOf(40, 25, 24);  // 3000-byte frames
  std::string full = dir.Path("full.avi"), cut = dir.Path("cut.avi");
  ASSERT_TRUE(WriteUnderLimit(full, header, RLIM_INFINITY));
  Bytes whole = ReadBytes(full);
  std::string text(whole.begin(), whole.end());
  size_t moviEnd = text.rfind("ix00");  // the last RIFF's index follows its last frame
  ASSERT_NE(moviEnd, std::string::npos);
  ASSERT_TRUE(WriteUnderLimit(cut, header, moviEnd + GetParam().room));

  Bytes b = ReadBytes(cut);
  ASSERT_EQ(b.size(), moviEnd) << "nothing past the last frame";
  size_t lastRiff = text.rfind("RIFF", moviEnd);
  if (GetParam().splitSize != 0) {
    ASSERT_GT(lastRiff, 0u) << "the movie goes on in AVIX RIFFs";
  }
  EXPECT_EQ(Get32(b, lastRiff + chunkSizeAt) + chunkDataAt, b.size() - lastRiff)
      << "the last RIFF ends the file";
  const OurMovieLayout ours;
  EXPECT_EQ(Get32(b, ours.avih + avihAt.dwFlags) & 0x10u, 0u) << "avih no longer claims an index";
  EXPECT_EQ(FourCcAt(b, ours.indx), "JUNK") << "no super index points at what is gone";
  EXPECT_EQ(std::string(b.begin(), b.end()).find("idx1"), std::string::npos)
      << "no idx1 that covers only some of the frames";
  winport::AviReader reader;
  ASSERT_TRUE(reader.Open(cut.c_str()));
  ASSERT_EQ(reader.FrameCount(), endingFrames);
  for (int i = 0; i < endingFrames; ++i) {
    std::vector<BYTE> pixels;
    ASSERT_TRUE(reader.ReadFrame(i, pixels)) << "frame " << i;
    EXPECT_EQ(Bytes(pixels.begin(), pixels.end()), PatternFrame(header, i)) << "frame " << i;
  }
  EXPECT_EQ(ProbeMovie(cut).frames, endingFrames);
  Bytes expected;
  for (int i = 0; i < endingFrames; ++i) {
    Bytes frame = AsDecoded(PatternFrame(header, i), header, {});
    expected.insert(expected.end(), frame.begin(), frame.end());
  }
  EXPECT_EQ(DecodeMovie(cut), expected);
}

INSTANTIATE_TEST_SUITE_P(Cuts, EndingOnAFullDisk, ::testing::ValuesIn(endings),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
