// The AVI reader: against what ffmpeg writes (bgr24 top-down and bottom-up, pal8, with and
// without idx1, absolute idx1 offsets), against our own writer by every index route, and
// against malformed files, which must fail cleanly.
#include "support/avi_movies.h"
#include "support/ffmpeg_oracle.h"
#include "support/process.h"
#include "support/test_support.h"

#include "avi_reader.h"
#include "avifile_seam.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <vector>

namespace {

// Writes the new code over the first match in place. The chunk keeps its size and data, so nothing
// behind it moves and a reader can still step over it.
void Rename(Bytes& b, const char* from, const char* to) { SetFourCc(b, FindFourCc(b, from), to); }

// Every frame through the reader, as ffmpeg would decode it to bgr24.
Bytes DecodedByReader(const winport::AviReader& reader) {
  // The frames are joined end to end, so one comparison covers order, count and pixels. A frame
  // that fails is reported with EXPECT, as ASSERT cannot be used in a function that returns a
  // value.
  Bytes all;
  for (int i = 0; i < reader.FrameCount(); ++i) {
    std::vector<BYTE> pixels;
    EXPECT_TRUE(reader.ReadFrame(i, pixels)) << "frame " << i;
    Bytes decoded = AsDecoded(pixels, reader.Format(), reader.ColorTable());
    all.insert(all.end(), decoded.begin(), decoded.end());
  }
  return all;
}

// ---- files written by ffmpeg -c:v rawvideo ------------------------------------------------------

struct FfmpegCase {
  const char* name;
  // Width "x" height, pasted into ffmpeg's testsrc filter.
  const char* size;
  const char* pixelFormat;
  // Placed just before the output path, so ffmpeg applies them to the output.
  std::vector<std::string> options;
  // Whether the file's biHeight must be negative.
  bool topDown;
};

// VariantName uses these values as indices into its array of names, so the two must keep the same
// order.
enum class IndexVariant { asWritten, noIdx1, absoluteIdx1 };

struct FfmpegVariant {
  FfmpegCase file;
  IndexVariant index;
};

// Reports name the case, not the bytes of the record.
void PrintTo(const FfmpegVariant& row, std::ostream* out) { *out << row.file.name << "/" << static_cast<int>(row.index); }

// ffmpeg writes idx1 last: cut it off and mend the RIFF size.
void CutIdx1(Bytes& b) {
  // 0 stands for not found, as no chunk can start inside the RIFF header. The search runs
  // backwards from the last place a chunk header fits, and takes a match only if its size ends it
  // exactly at the end of the file; pixel bytes that happen to spell "idx1" are passed over. With
  // four entries of 16 bytes the cut is 8 + 64 = 72 bytes.
  size_t idx1 = 0;
  for (size_t at = b.size() - 8; at > 12; --at) {
    if (FourCcAt(b, at) == "idx1" && at + chunkDataAt + Get32(b, at + chunkSizeAt) == b.size()) {
      idx1 = at;
      break;
    }
  }
  // ASSERT leaves this helper only, not the test, which then goes on with the bytes unchanged but
  // is already marked as failed.
  ASSERT_NE(idx1, 0u);
  b.resize(idx1);
  // A RIFF's size leaves out its own 8 bytes of code and size.
  Set32(b, chunkSizeAt, static_cast<uint32_t>(b.size() - 8));
}

// Some writers count idx1 offsets from the file start.
void MakeIdx1Absolute(Bytes& b) {
  // The position of the code "movi", not of its LIST, because idx1 offsets count from there. A
  // frame right behind the code has offset 4, which becomes movi + 4, its place in the file.
  size_t movi = FindFourCc(b, "movi");
  size_t idx1 = 0;
  for (size_t at = b.size() - 8; at > 12; --at) {
    if (FourCcAt(b, at) == "idx1") {
      idx1 = at;
      break;
    }
  }
  ASSERT_NE(idx1, 0u);
  size_t entries = Get32(b, idx1 + chunkSizeAt) / idx1At.entrySize;
  for (size_t entry = 0; entry < entries; ++entry) {
    size_t offset = idx1 + idx1At.dwChunkOffset + entry * idx1At.entrySize;
    Set32(b, offset, Get32(b, offset) + static_cast<uint32_t>(movi));
  }
}

class FfmpegFiles : public ::testing::TestWithParam<FfmpegVariant> {};

TEST_P(FfmpegFiles, ReaderGivesTheFramesFfmpegDecodes) {
  const FfmpegVariant& v = GetParam();
  TempDir dir;
  std::string path = dir.Path("ffmpeg.avi");
  std::vector<std::string> arguments = {"-v", "error", "-y", "-f", "lavfi", "-i",
                                        std::string("testsrc=size=") + v.file.size + ":rate=10",
                                        "-frames:v", "4", "-c:v", "rawvideo", "-pix_fmt",
                                        v.file.pixelFormat};
  arguments.insert(arguments.end(), v.file.options.begin(), v.file.options.end());
  arguments.push_back(path);
  ProcessResult run = RunProgram("/usr/bin/ffmpeg", arguments, dir.Root());
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;
  // Decoded before the index is cut or changed, so each variant is measured against the file just
  // as ffmpeg wrote it.
  Bytes expected = DecodeMovie(path);
  Bytes b = ReadBytes(path);
  if (v.index == IndexVariant::noIdx1) CutIdx1(b);
  if (v.index == IndexVariant::absoluteIdx1) MakeIdx1Absolute(b);
  WriteBytes(path, b);

  winport::AviReader reader;
  ASSERT_TRUE(reader.Open(path.c_str()));
  EXPECT_EQ(reader.FrameCount(), 4);
  EXPECT_EQ(reader.Rate() / reader.Scale(), 10u);
  // A negative biHeight marks rows stored top row first.
  EXPECT_EQ(reader.Format().biHeight < 0, v.file.topDown);
  if (std::string(v.file.pixelFormat) == "pal8") {
    EXPECT_EQ(reader.ColorTable().size(), 256u);
  }
  EXPECT_TRUE(DecodedByReader(reader) == expected) << "the reader's pixels differ from ffmpeg's";
}

// The odd widths need row padding: 33 pixels of 3 bytes make 99, stored as 100, and 17 palette
// bytes are stored as 20. Both row orders occur with both pixel formats. Each file runs with the
// three index variants, 15 tests in all.
const FfmpegCase ffmpegFiles[] = {
    {"bgr24_top_down", "32x8", "bgr24", {}, true},
    {"bgr24_bottom_up", "32x8", "bgr24", {"-flipped_raw_rgb", "1"}, false},
    {"bgr24_odd_width", "33x7", "bgr24", {}, true},
    {"pal8", "32x8", "pal8", {}, true},
    {"pal8_bottom_up_odd_width", "17x5", "pal8", {"-flipped_raw_rgb", "1"}, false},
};

std::vector<FfmpegVariant> FfmpegVariants() {
  std::vector<FfmpegVariant> all;
  for (const FfmpegCase& file : ffmpegFiles) {
    for (IndexVariant index :
         {IndexVariant::asWritten, IndexVariant::noIdx1, IndexVariant::absoluteIdx1}) {
      all.push_back({file, index});
    }
  }
  return all;
}

std::string VariantName(const ::testing::TestParamInfo<FfmpegVariant>& info) {
  // In the order of IndexVariant; a row's name comes out as "pal8_no_idx1".
  static const char* const index[] = {"idx1", "no_idx1", "absolute_idx1"};
  return std::string(info.param.file.name) + "_" + index[static_cast<int>(info.param.index)];
}

INSTANTIATE_TEST_SUITE_P(Rawvideo, FfmpegFiles, ::testing::ValuesIn(FfmpegVariants()), VariantName);

// ---- our own movies, by every index route ------------------------------------------------------

EngineMovie SmallMovie(int frames) {
  EngineMovie movie;
  // Rows of 4 * 3 = 12 bytes need no padding, so a frame is 24 bytes.
  movie.header = HeaderOf(4, 2, 24);
  for (int i = 0; i < frames; ++i) movie.frames.push_back(PatternFrame(movie.header, i));
  return movie;
}

struct RouteCase {
  const char* name;
  // Given to SetAviSplitSize before the movie is written.
  uint64_t splitSize;  // 0: one RIFF
  // Hides "indx" under the code JUNK, so that the reader has to find the frames some other way.
  bool dropSuperIndex;
  bool dropIdx1;
};

// Reports name the case, not the bytes of the record.
void PrintTo(const RouteCase& row, std::ostream* out) { *out << row.name; }

class OurMovieRoutes : public ::testing::TestWithParam<RouteCase> {
 protected:
  // The split size is global to the process. Reset here, it goes back to 0 even when an ASSERT
  // ends the test early, and later tests do not inherit it.
  void TearDown() override { winport::SetAviSplitSize(0); }
};

TEST_P(OurMovieRoutes, EveryFrameComesBack) {
  const RouteCase& c = GetParam();
  winport::SetAviSplitSize(c.splitSize);
  TempDir dir;
  std::string path = dir.Path("movie.avi");
  EngineMovie movie = SmallMovie(25);
  WriteEngineMovie(path, movie);
  Bytes b = ReadBytes(path);
  // Done on the finished file: the writer has no part in it, and every other byte stays as it was
  // written.
  if (c.dropSuperIndex) Rename(b, "indx", "JUNK");
  if (c.dropIdx1) Rename(b, "idx1", "JUNK");
  WriteBytes(path, b);
  if (const char* corpus = std::getenv("AVI_CORPUS_DIR")) {
    WriteBytes(std::string(corpus) + "/route_" + c.name + ".avi", b);
  }

  winport::AviReader reader;
  ASSERT_TRUE(reader.Open(path.c_str()));
  ASSERT_EQ(reader.FrameCount(), 25);
  for (int i = 0; i < 25; ++i) {
    std::vector<BYTE> pixels;
    ASSERT_TRUE(reader.ReadFrame(i, pixels));
    EXPECT_TRUE(pixels == movie.frames[static_cast<size_t>(i)]) << "frame " << i;
  }
  winport::AviReader fromMemory;
  ASSERT_TRUE(fromMemory.OpenMemory(b.data(), b.size()));
  EXPECT_EQ(fromMemory.FrameCount(), 25);
}

// The flags take the index routes away one by one: first the super index is there, then only idx1,
// then neither, which leaves the chunks of the movi list themselves. The last row keeps idx1
// although in an OpenDML movie it covers the first RIFF alone; all 25 frames must come back
// nonetheless.
const RouteCase routeCases[] = {
    {"super_index", 0, false, false},        {"idx1", 0, true, false},
    {"scan_one_riff", 0, true, true},        {"super_index_across_avix", 2048, false, false},
    {"scan_across_avix", 2048, true, false},
};

INSTANTIATE_TEST_SUITE_P(Index, OurMovieRoutes, ::testing::ValuesIn(routeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AviReaderFrames, ChunkShorterThanTheFormatGivesNoFrame) {
  TempDir dir;
  std::string path = dir.Path("movie.avi");
  EngineMovie movie = SmallMovie(3);
  // 10 bytes where the format needs 24. The frame still counts, so the numbers of the frames
  // behind it do not shift; reading it is what fails.
  movie.frames[1].resize(10);
  WriteEngineMovie(path, movie);
  winport::AviReader reader;
  ASSERT_TRUE(reader.Open(path.c_str()));
  ASSERT_EQ(reader.FrameCount(), 3);
  std::vector<BYTE> pixels;
  EXPECT_TRUE(reader.ReadFrame(0, pixels));
  EXPECT_FALSE(reader.ReadFrame(1, pixels));
  EXPECT_TRUE(reader.ReadFrame(2, pixels));
  EXPECT_FALSE(reader.ReadFrame(3, pixels));
  EXPECT_FALSE(reader.ReadFrame(-1, pixels));
  // The preview reads rows, not whole frames: a short chunk gives none of them either, not even
  // a row within it, rather than the bytes after it shown as a garbled frame.
  BYTE out[1] = {};
  // First row, row count, offset in the row, bytes per row. This one byte lies within the 10 that
  // frame 1 has, and is refused all the same.
  const winport::FrameRows firstByte = {0, 1, 0, 1};
  EXPECT_TRUE(reader.ReadFrameRows(0, firstByte, out));
  EXPECT_FALSE(reader.ReadFrameRows(1, firstByte, out));
  EXPECT_TRUE(reader.ReadFrameRows(2, firstByte, out));
}

// A 5-6-5 movie: its masks behind the header, as the movie engine sends them.
TEST(AviReaderHeaders, BitMasksAndFramePeriodAsWritten) {
  TempDir dir;
  std::string path = dir.Path("movie.avi");
  EngineMovie movie;
  movie.header = HeaderOf(4, 2, 16);
  movie.header.biCompression = BI_BITFIELDS;
  const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
  // An RGBQUAD is as large as a DWORD, so three palette entries carry the three masks, 12 bytes,
  // to their place behind the header.
  movie.palette.resize(3);
  std::memcpy(movie.palette.data(), masks, sizeof masks);
  movie.frames = {PatternFrame(movie.header, 0)};
  WriteEngineMovie(path, movie);
  winport::AviReader reader;
  ASSERT_TRUE(reader.Open(path.c_str()));
  EXPECT_EQ(reader.BitMasks()[0], 0xF800u);
  EXPECT_EQ(reader.BitMasks()[1], 0x07E0u);
  EXPECT_EQ(reader.BitMasks()[2], 0x001Fu);
  EXPECT_EQ(reader.MicroSecPerFrame(), 40000u);  // 25 frames per second
  // The masks lie where a colour table would, and must not be taken for one.
  EXPECT_TRUE(reader.ColorTable().empty());

  // The same reader is used again on purpose, with the last movie's masks and period still in it.
  ASSERT_TRUE(reader.Open(dir.Path("missing.avi").c_str()) == false);
  EXPECT_EQ(reader.BitMasks()[0], 0u) << "a failed open keeps nothing of the last movie";
  EXPECT_EQ(reader.MicroSecPerFrame(), 0u);
}

// The preview holds the movie it plays as Windows does: the engine's create without sharing
// fails until the reader lets go, and a file held without sharing does not open.
TEST(AviReaderFiles, HoldsTheFileSharedWhileOpen) {
  TempDir dir;
  std::string path = dir.Path("movie.avi");
  WriteEngineMovie(path, SmallMovie(2));
  // The share mode 0 asks for the file alone: the call fails while anyone else has it open, and
  // while its handle is open nobody else gets in.
  auto openAlone = [&](DWORD access, DWORD disposition) {
    return CreateFileA(path.c_str(), access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
  };
  {
    // Both readers end with this block. The exclusive open after it succeeds only if their
    // destructors have closed the file.
    winport::AviReader reader;
    ASSERT_TRUE(reader.Open(path.c_str()));
    EXPECT_EQ(openAlone(GENERIC_WRITE, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_SHARING_VIOLATION});
    winport::AviReader second;
    EXPECT_TRUE(second.Open(path.c_str())) << "readers share with one another";
  }
  HANDLE holder = openAlone(GENERIC_READ, OPEN_EXISTING);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE) << "the readers let go when they ended";
  winport::AviReader reader;
  EXPECT_FALSE(reader.Open(path.c_str()));
  CloseHandle(holder);
  // The refused open must leave the reader usable, and the same path opens once the holder is
  // closed.
  EXPECT_TRUE(reader.Open(path.c_str()));
}

TEST(AviReaderFrames, MissingFileFails) {
  winport::AviReader reader;
  EXPECT_FALSE(reader.Open("/nonexistent/movie.avi"));
  // Linux lets a folder be opened for reading, so a path that opens is not yet a file that can be
  // read.
  EXPECT_FALSE(reader.Open("/"));
  EXPECT_EQ(reader.FrameCount(), 0);
}

// ---- malformed files
// -----------------------------------------------------------------------------

// Each row damages our 3-frame 4x2 movie, whose chunks lie where OurMovieLayout has them.
// Part of each of some rows: exactly the bytes of the whole frame at those places, in stored
// order; rows or bytes past the frame's are refused.
TEST(AviReaderFrames, RowsAreThePartsOfTheWholeFrame) {
  TempDir dir;
  EngineMovie movie;
  movie.header = HeaderOf(13, 5, 24);  // rows of 39 bytes and a pad byte
  movie.frames = {PatternFrame(movie.header, 0), PatternFrame(movie.header, 1)};
  WriteEngineMovie(dir.Path("m.avi"), movie);
  winport::AviReader reader;
  ASSERT_TRUE(reader.Open(dir.Path("m.avi").c_str()));
  struct RowsCase {
    winport::FrameRows rows;
    bool readable;
  };
  // A stored row is 40 bytes, pad byte included, and there are 5. {4, 1, 39, 1} is the pad byte of
  // the last row, the very end of the frame. {2, 0, 0, 40} asks for no rows and succeeds with
  // nothing written. Refused are a sixth row, a start at row 5, bytes 38 to 40 of a row that ends
  // at 39, and an offset of 41 even with 0 bytes to read.
  const RowsCase cases[] = {{{0, 5, 0, 40}, true},  {{1, 3, 6, 9}, true},  {{4, 1, 39, 1}, true},
                            {{2, 0, 0, 40}, true},  {{0, 6, 0, 40}, false}, {{5, 1, 0, 3}, false},
                            {{0, 1, 38, 3}, false}, {{0, 1, 41, 0}, false}};
  for (const RowsCase& c : cases) {
    const winport::FrameRows& rows = c.rows;
    // One byte more than asked for; its 0xEE must survive the read.
    Bytes out(size_t{rows.count} * rows.bytes + 1, 0xEE), expected;
    EXPECT_EQ(reader.ReadFrameRows(1, rows, out.data()), c.readable)
        << rows.first << "+" << rows.count << ", " << rows.offset << "+" << rows.bytes;
    if (!c.readable) continue;
    for (uint32_t r = 0; r < rows.count; ++r) {
      // For {1, 3, 6, 9} the parts start at 46, 86 and 126 of the frame, and their 27 bytes stand
      // in out without gaps.
      auto at = movie.frames[1].begin() + (rows.first + r) * 40 + rows.offset;
      expected.insert(expected.end(), at, at + rows.bytes);
    }
    expected.push_back(0xEE);  // nothing written past the rows
    EXPECT_EQ(out, expected) << rows.first << "+" << rows.count;
  }
  // The frame number must be checked before the null buffer is touched.
  EXPECT_FALSE(reader.ReadFrameRows(2, {0, 1, 0, 40}, nullptr)) << "no frame 2";
}

// Palette changes as the file gives them: from the frame after each, their entries cut to the
// table and to the chunk, a count of 0 for 256, a chunk too short for its header left out.
TEST(AviReaderPalette, ChangesAreReadAsTheirChunksGiveThem) {
  struct Expected {
    uint32_t frame, first, count;
  };
  // The arguments are the first entry, the count the chunk claims, the entries it really holds and
  // a number that varies the colours. 250 with 10 entries would run past 255, so 6 are left; a
  // count of 0 reads as 256; a claim of 8 with 5 present gives 5. The two bytes at the end are no
  // whole header, so five chunks make four changes.
  const std::vector<Bytes> changes = {PaletteChangeChunk(5, 3, 3, 1),
                                      PaletteChangeChunk(250, 10, 10, 2),
                                      PaletteChangeChunk(0, 0, 256, 3),
                                      PaletteChangeChunk(20, 8, 5, 4),
                                      Bytes{1, 2}};
  const Expected expected[] = {{1, 5, 3}, {2, 250, 6}, {3, 0, 256}, {4, 20, 5}};
  for (bool indexed : {true, false}) {
    winport::AviReader reader;
    Bytes bytes = PaletteChangeMovie(changes, indexed);
    ASSERT_TRUE(reader.OpenMemory(bytes.data(), bytes.size()));
    ASSERT_EQ(reader.PaletteChangeCount(), std::size(expected)) << indexed;
    for (size_t i = 0; i < std::size(expected); ++i) {
      winport::PaletteChange change;
      ASSERT_TRUE(reader.ReadPaletteChange(i, change));
      EXPECT_EQ(reader.PaletteChangeFrame(i), expected[i].frame);
      EXPECT_EQ(change.frame, expected[i].frame);
      EXPECT_EQ(change.first, expected[i].first) << i;
      ASSERT_EQ(change.count, expected[i].count) << i;
      for (uint32_t k = 0; k < change.count; ++k) {
        RGBQUAD want = PaletteColour(int(i) + 1, int(change.first + k));
        // Three bytes are compared: blue, green and red, without rgbReserved.
        EXPECT_TRUE(std::memcmp(&change.colours[k], &want, 3) == 0) << i << ", entry " << k;
      }
    }
    winport::PaletteChange change;
    EXPECT_FALSE(reader.ReadPaletteChange(std::size(expected), change));
  }
}

struct Malformed {
  const char* name;
  std::function<void(Bytes&)> damage;
};

// Reports name the case, not the bytes of the record.
void PrintTo(const Malformed& row, std::ostream* out) { *out << row.name; }

// The offsets hold for SmallMovie(3) as the engine writes it. The test checks four of them before
// it does any damage, so a change in the writer's layout fails there and not as a puzzling row.
const OurMovieLayout ours;

// With both indexes hidden the reader must walk the movi list, where the damage of the rows that
// call this lies.
void DropIndexes(Bytes& b) {
  Rename(b, "indx", "JUNK");
  Rename(b, "idx1", "JUNK");
}

// Each row changes one thing in a good movie, so that a refusal points to one check. Several
// values sit at the edges of 32-bit arithmetic: 0x7FFFFFF0 is still positive when signed,
// 0xFFFFFFFC as a width is -4, and 0x80000000 as a height has no positive counterpart in 32 bits.
// A 64-bit offset is damaged in its high half, 4 bytes on, as the low half comes first.
const Malformed malformedCases[] = {
    {"empty_file", [](Bytes& b) { b.clear(); }},
    {"not_riff", [](Bytes& b) { b[0] = 'X'; }},
    {"not_avi_form", [](Bytes& b) { b[listTypeAt] = 'W'; }},
    {"riff_only_header",
     [](Bytes& b) {
       // What is left is "RIFF", a size and "AVI ". The size of 4 counts just the form's code, so
       // the RIFF is whole but has no chunks.
       b.resize(12);
       Set32(b, chunkSizeAt, 4);
     }},
    {"truncated_mid_frame", [](Bytes& b) { b.resize(ours.firstFrame + 40); }},
    {"riff_size_past_end",
     [](Bytes& b) { Set32(b, chunkSizeAt, static_cast<uint32_t>(b.size())); }},
    {"hdrl_size_past_riff", [](Bytes& b) { Set32(b, ours.hdrl + chunkSizeAt, 0x7FFFFFF0); }},
    {"strf_size_past_list", [](Bytes& b) { Set32(b, ours.strf + chunkSizeAt, 0x7FFFFFF0); }},
    {"strf_shorter_than_header", [](Bytes& b) { Set32(b, ours.strf + chunkSizeAt, 20); }},
    {"missing_strf", [](Bytes& b) { SetFourCc(b, ours.strf, "JUNK"); }},
    {"bisize_past_strf", [](Bytes& b) { Set32(b, ours.strf + strfAt.biSize, 44); }},
    {"no_video_stream", [](Bytes& b) { SetFourCc(b, ours.strh + strhAt.fccType, "auds"); }},
    {"no_movi_list", [](Bytes& b) { SetFourCc(b, ours.movi + listTypeAt, "junk"); }},
    {"zero_width", [](Bytes& b) { Set32(b, ours.strf + strfAt.biWidth, 0); }},
    {"negative_width", [](Bytes& b) { Set32(b, ours.strf + strfAt.biWidth, 0xFFFFFFFC); }},
    {"zero_height", [](Bytes& b) { Set32(b, ours.strf + strfAt.biHeight, 0); }},
    {"huge_width", [](Bytes& b) { Set32(b, ours.strf + strfAt.biWidth, 0x7FFFFFFF); }},
    {"huge_height", [](Bytes& b) { Set32(b, ours.strf + strfAt.biHeight, 0x7FFFFFFF); }},
    {"int_min_height", [](Bytes& b) { Set32(b, ours.strf + strfAt.biHeight, 0x80000000); }},
    {"frame_larger_than_file",
     [](Bytes& b) {
       // A frame would be 4096 * 3 * 4096 = 50331648 bytes. The format is valid in itself; only
       // the file's length rules it out.
       Set32(b, ours.strf + strfAt.biWidth, 4096);
       Set32(b, ours.strf + strfAt.biHeight, 4096);
     }},
    {"bit_count_7", [](Bytes& b) { b[ours.strf + strfAt.biBitCount] = 7; }},
    {"compressed_frames",
     [](Bytes& b) { SetFourCc(b, ours.strf + strfAt.biCompression, "MJPG"); }},
    {"bit_fields_without_masks",
     [](Bytes& b) {
       // BI_BITFIELDS calls for three masks behind the header, and this movie was written without
       // them.
       b[ours.strf + strfAt.biBitCount] = 32;
       Set32(b, ours.strf + strfAt.biCompression, BI_BITFIELDS);
     }},
    {"super_index_count_huge",
     [](Bytes& b) { Set32(b, ours.indx + indxAt.nEntriesInUse, 0x10000000); }},
    {"super_index_past_end",  // the first entry's qwOffset, its high half
     [](Bytes& b) { Set32(b, ours.indx + indxAt.qwOffset + 4, 0xFFFFFF00); }},
    {"super_index_at_a_frame",
     [](Bytes& b) { Set32(b, ours.indx + indxAt.qwOffset, ours.firstFrame); }},
    {"super_index_at_itself",
     [](Bytes& b) { Set32(b, ours.indx + indxAt.qwOffset, ours.indx); }},
    {"std_index_count_huge",
     [](Bytes& b) { Set32(b, FindFourCc(b, "ix00") + ix00At.nEntriesInUse, 0x0FFFFFFF); }},
    {"std_index_entry_outside_movi",
     [](Bytes& b) { Set32(b, FindFourCc(b, "ix00") + ix00At.dwOffset, 0xFFFFFF00); }},
    {"std_index_base_past_end",  // qwBaseOffset's high half
     [](Bytes& b) { Set32(b, FindFourCc(b, "ix00") + ix00At.qwBaseOffset + 4, 0xFFFFFFFF); }},
    {"std_index_size_past_end",
     [](Bytes& b) { Set32(b, FindFourCc(b, "ix00") + ix00At.dwSize, 0x7FFFFFFF); }},
    {"idx1_offset_outside",
     [](Bytes& b) {
       // Without the super index idx1 is what counts. The movi list is whole here and a walk
       // through it would find the frames, yet the open must fail: a damaged index is not passed
       // over for another route. The rows below that hide "indx" ask the same.
       Rename(b, "indx", "JUNK");
       Set32(b, FindFourCc(b, "idx1") + idx1At.dwChunkOffset, 0x7FFFFFF0);
     }},
    {"idx1_size_past_end",
     [](Bytes& b) {
       Rename(b, "indx", "JUNK");
       Set32(b, FindFourCc(b, "idx1") + idx1At.dwChunkLength, 0x7FFFFFF0);
     }},
    {"idx1_later_entry_past_movi",
     [](Bytes& b) {
       Rename(b, "indx", "JUNK");
       // The first entry stays good, so checking that one alone would not be enough.
       size_t idx1 = FindFourCc(b, "idx1");
       // The second entry at idx1's own entries; offsets count from the movi list's code.
       Set32(b, idx1 + idx1At.dwChunkOffset + idx1At.entrySize,
             static_cast<uint32_t>(idx1 + chunkDataAt - (ours.movi + listTypeAt)));
     }},
    {"idx1_size_past_riff",
     [](Bytes& b) {
       Rename(b, "indx", "JUNK");
       Set32(b, FindFourCc(b, "idx1") + chunkSizeAt, 0x7FFFFFF0);
     }},
    {"movi_chunk_past_end",
     [](Bytes& b) {
       // Needed, or an index would lead to the frames and the size in the chunk's own header might
       // go unread.
       DropIndexes(b);
       Set32(b, ours.firstFrame + chunkSizeAt, 0x7FFFFFF0);
     }},
    {"movi_size_past_riff",
     [](Bytes& b) {
       DropIndexes(b);
       Set32(b, ours.movi + chunkSizeAt, 0x7FFFFFF0);
     }},
    {"avix_size_past_end",
     [](Bytes& b) {
       // The size bytes 0, 0, 0, 0x40 are 0x40000000, 1 GiB, with nothing behind the form's code.
       // The first RIFF and its indexes stay as they were, and the movie is refused nonetheless.
       Bytes avix = {'R', 'I', 'F', 'F', 0, 0, 0, 0x40, 'A', 'V', 'I', 'X'};
       b.insert(b.end(), avix.begin(), avix.end());
     }},
};

class MalformedAvi : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedAvi, OpenFailsCleanly) {
  TempDir dir;
  std::string path = dir.Path("movie.avi");
  WriteEngineMovie(path, SmallMovie(3));
  Bytes b = ReadBytes(path);
  // The rows write at fixed places. Were one of these codes elsewhere, a row could damage the
  // wrong bytes and still pass, as almost any damage makes the open fail.
  ASSERT_EQ(FourCcAt(b, ours.strf), "strf");
  ASSERT_EQ(FourCcAt(b, ours.indx), "indx");
  ASSERT_EQ(FourCcAt(b, ours.firstFrame), "00db");
  ASSERT_EQ(FourCcAt(b, ours.movi + listTypeAt), "movi");
  GetParam().damage(b);
  // The fuzz target's replay runs over these and the routes' movies.
  if (const char* corpus = std::getenv("AVI_CORPUS_DIR")) {
    WriteBytes(std::string(corpus) + "/" + GetParam().name + ".avi", b);
    // The path still holds the undamaged movie here, since the damaged bytes replace it just
    // below. The rows all write the same valid.avi.
    WriteBytes(std::string(corpus) + "/valid.avi", ReadBytes(path));
  }
  WriteBytes(path, b);
  winport::AviReader reader;
  // Both ways in must refuse the same bytes; for empty_file that is a block of size 0.
  EXPECT_FALSE(reader.Open(path.c_str()));
  EXPECT_FALSE(reader.OpenMemory(b.data(), b.size()));
  EXPECT_EQ(reader.FrameCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, MalformedAvi, ::testing::ValuesIn(malformedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- a reader opened again
// -----------------------------------------------------------------------------

// A reader that held a movie and then fails to open another must hold nothing: the old frame
// list once outlived its source, and ReadFrame went through a null source.
struct Reopen {
  const char* name;
  // kept belongs to the test, so bytes given to OpenMemory outlive this call and are still there
  // when the test questions the reader.
  std::function<bool(winport::AviReader&, const std::string& folder, Bytes& kept)> openAgain;
};

// Reports name the case, not the bytes of the record.
void PrintTo(const Reopen& row, std::ostream* out) { *out << row.name; }

const Reopen reopens[] = {
    {"missing_path",
     [](winport::AviReader& r, const std::string& folder, Bytes&) {
       return r.Open((folder + "/no_such_movie.avi").c_str());
     }},
    {"folder", [](winport::AviReader& r, const std::string& folder,
                  Bytes&) { return r.Open(folder.c_str()); }},
    {"file_with_movi_size_past_riff",
     [](winport::AviReader& r, const std::string& folder, Bytes&) {
       Bytes b = ReadBytes(folder + "/movie.avi");
       DropIndexes(b);
       Set32(b, ours.movi + chunkSizeAt, 0x7FFFFFF0);
       // Under a name of its own: movie.avi must stay good, as the test opens it again at the end.
       WriteBytes(folder + "/movi_size_past_riff.avi", b);
       return r.Open((folder + "/movi_size_past_riff.avi").c_str());
     }},
    {"memory_cut_after_headers",
     [](winport::AviReader& r, const std::string& folder, Bytes& kept) {
       kept = ReadBytes(folder + "/movie.avi");
       // Cut exactly where the first frame's chunk begins: the headers are whole and describe
       // frames that are not there.
       kept.resize(ours.firstFrame);
       return r.OpenMemory(kept.data(), kept.size());
     }},
};

class ReusedReader : public ::testing::TestWithParam<Reopen> {};

TEST_P(ReusedReader, FailedOpenLeavesNoFramesOfTheLastMovie) {
  TempDir dir;
  std::string path = dir.Path("movie.avi");
  WriteEngineMovie(path, SmallMovie(3));
  winport::AviReader reader;
  ASSERT_TRUE(reader.Open(path.c_str()));
  ASSERT_EQ(reader.FrameCount(), 3);
  Bytes kept;
  std::string folder = path.substr(0, path.rfind('/'));
  EXPECT_FALSE(GetParam().openAgain(reader, folder, kept));
  // Count and frame size must both be back at 0, and ReadFrame must refuse frame 0, which the
  // reader could give a moment ago.
  EXPECT_EQ(reader.FrameCount(), 0);
  EXPECT_EQ(reader.FrameBytes(), 0u);
  std::vector<BYTE> pixels;
  EXPECT_FALSE(reader.ReadFrame(0, pixels));
  ASSERT_TRUE(reader.Open(path.c_str())) << "the reader still opens a good movie afterwards";
  EXPECT_EQ(reader.FrameCount(), 3);
  // The last of the three frames, so the new list is complete and has a source behind it.
  EXPECT_TRUE(reader.ReadFrame(2, pixels));
}

INSTANTIATE_TEST_SUITE_P(Failures, ReusedReader, ::testing::ValuesIn(reopens),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
