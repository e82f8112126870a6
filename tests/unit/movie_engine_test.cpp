#include "kinetro/movie_engine.h"
#include "program_engine_cases.h"
#include "support/ffmpeg_oracle.h"
#include "support/programs.h"
#include "support/header_kind_cases.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <utility>
#include <unistd.h>

namespace {

class MovieEngine : public testing::Test {
 protected:
  void SetUp() override {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg and ffprobe are needed to read the movies";
  }
  void WriteFrames(int start, int count, const BmpShape& shape) {
    ::WriteFrames(dir, count, shape, start);
  }
  // Writes frames shotSS.bmp ... numbered from start, each holding file.
  void WriteFrames(int start, int count, const Bytes& file) {
    for (int number = start; number < start + count; ++number) WriteBytes(Frame(number), file);
  }
  std::string Frame(int number) const { return dir.Path(FrameName(number)); }
  std::string Output() const { return dir.Path("movie.avi"); }
  int Join(int count, int rate = 25) {
    return JoinMovie(Frame(7).c_str(), Output().c_str(), count, rate);
  }
  Bytes ExpectedFrames(int start, int count, const BmpShape& shape) const {
    Bytes all;
    for (int number = start; number < start + count; ++number) {
      Bytes frame = AsDecoded(NumberedShape(number, shape));
      all.insert(all.end(), frame.begin(), frame.end());
    }
    return all;
  }
  static RecordedBox Warning(const std::string& text) {
    return {nullptr, "Kinetro", text, MB_ICONWARNING};
  }
  static RecordedBox Done() { return {nullptr, "Kinetro", "Done.", MB_OK}; }

  TempDir dir;
  BoxRecorder recorder;
};

int JoinMovieAt25(const char* first, const char* output, int count) {
  return JoinMovie(first, output, count, 25);
}

Bytes MovieFrames(const std::string& output) { return DecodeMovie(output); }

Bytes DecodedFrames(const std::vector<BmpShape>& frames) {
  Bytes all;
  for (const BmpShape& shape : frames) {
    Bytes frame = AsDecoded(shape);
    all.insert(all.end(), frame.begin(), frame.end());
  }
  return all;
}

// The cases Kinetro's engine shares with Stackle's, with its row: the loader refuses a frame
// with a writer at it, and a refused frame leaves the movie of the frames before it.
INSTANTIATE_TEST_SUITE_P(Kinetro, SharedEngine,
                         testing::Values(EngineUnderTest{&kinetro, JoinMovieAt25, MovieFrames,
                                                         DecodedFrames, true,
                                                         "Error reading input file:", " ", false}),
                         EngineProgram);

TEST_F(MovieEngine, ThreeFramesBecomeThreeKeyFramesAtTheRate) {
  BmpShape odd{5, 3};  // rows of 15 bytes padded to 16
  WriteFrames(7, 3, odd);
  recorder.whileShown = [this](const RecordedBox&) {
    // "Done." comes once the movie is complete and closed.
    EXPECT_EQ(ProbeMovie(Output()).frames, 3);
  };
  EXPECT_EQ(Join(3, 25), 1);
  EXPECT_EQ(recorder.boxes, std::vector<RecordedBox>{Done()});
  MovieProbe probe = ProbeMovie(Output());
  EXPECT_EQ(probe.videoStreams, 1);
  EXPECT_EQ(probe.codec, "rawvideo");
  EXPECT_EQ(probe.width, 5);
  EXPECT_EQ(probe.height, 3);
  EXPECT_EQ(probe.rate, "25/1");
  EXPECT_EQ(probe.frames, 3);
  EXPECT_EQ(DecodeMovie(Output()), ExpectedFrames(7, 3, odd));
}

struct DepthCase {
  const char* name;
  BmpShape shape;
};

void PrintTo(const DepthCase& row, std::ostream* out) { *out << row.name; }

BmpShape Palettized() {
  BmpShape shape{7, 4, 8};
  for (uint32_t entry = 0; entry < 256; ++entry) {
    shape.palette.push_back((entry * 0x9E3779B1u) & 0xFFFFFF);  // no gray ramp: order matters
  }
  return shape;
}

BmpShape TopDown() { return BmpShape{6, -3}; }

class MovieDepths : public MovieEngine, public testing::WithParamInterface<DepthCase> {};

TEST_P(MovieDepths, EveryFrameDecodesToTheColoursOfItsBitmap) {
  const BmpShape& shape = GetParam().shape;
  WriteFrames(7, 3, shape);
  ASSERT_EQ(Join(3, 30), 1);
  EXPECT_EQ(ProbeMovie(Output()).frames, 3);
  EXPECT_EQ(DecodeMovie(Output()), ExpectedFrames(7, 3, shape));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, MovieDepths,
    testing::Values(DepthCase{"rgb24_odd_width", BmpShape{7, 5}},
                    DepthCase{"rgb24_top_down", TopDown()},
                    DepthCase{"pal8_with_its_colour_table", Palettized()},
                    DepthCase{"rgb555", BmpShape{3, 3, 16}},
                    DepthCase{"rgb32", BmpShape{3, 2, 32}},
                    DepthCase{"rgb32_v5_bitfields",
                              BmpShape{3, 2, 32, BI_BITFIELDS, 124, {0xFF0000, 0xFF00, 0xFF, 0}}}),
    [](const testing::TestParamInfo<DepthCase>& info) { return info.param.name; });

TEST_F(MovieEngine, AMissingFirstFrameTouchesNoMovie) {
  WriteBytes(Output(), Bytes{'o', 'l', 'd'});
  EXPECT_EQ(Join(3), 0);
  EXPECT_EQ(recorder.boxes,
            std::vector<RecordedBox>{Warning("Error reading input file:\n" + Frame(7))});
  EXPECT_EQ(ReadBytes(Output()), (Bytes{'o', 'l', 'd'}));
}

// Each row spoils one later frame of shot07..shot11; the movie keeps the frames before it.
struct LaterFrameCase {
  const char* defect;
  int number;
  Bytes bytes;   // empty: the file is missing
  Bytes others;  // what every other frame holds; empty: palettized frames of their own
};

void PrintTo(const LaterFrameCase& row, std::ostream* out) { *out << row.defect; }

class MovieLaterFrames : public MovieEngine,
                         public testing::WithParamInterface<LaterFrameCase> {};

TEST_P(MovieLaterFrames, StopWithTheFramesNameAndAValidMovieOfTheFramesBefore) {
  const LaterFrameCase& row = GetParam();
  BmpShape shape = Palettized();
  if (row.others.empty()) {
    WriteFrames(7, 5, shape);
  } else {
    WriteFrames(7, 5, row.others);
  }
  unlink(Frame(row.number).c_str());
  if (!row.bytes.empty()) WriteBytes(Frame(row.number), row.bytes);
  EXPECT_EQ(Join(5), 0);
  EXPECT_EQ(recorder.boxes,
            std::vector<RecordedBox>{Warning("Error reading input file:\n" + Frame(row.number))});
  int before = row.number - 7;
  EXPECT_EQ(ProbeMovie(Output()).frames, before);
  if (row.others.empty()) {
    EXPECT_EQ(DecodeMovie(Output()), ExpectedFrames(7, before, shape));
  }
}

BmpShape OtherColours() {
  BmpShape shape = Palettized();
  shape.palette[200] ^= 0x808080;
  return shape;
}

// Pixels of indices 0 and 1 only, within a 2-entry table, at 1, 4 or 8 bits.
Bytes TwoColourFrame(WORD bitCount, DWORD compression = BI_RGB) {
  BmpShape shape{8, 2, bitCount, compression};
  shape.palette = {0x000000, 0xFFFFFF};
  Bytes bytes = MakeBmp(shape);
  uint8_t pattern = bitCount == 1 ? 0xA5 : bitCount == 4 ? 0x10 : 0x01;
  for (size_t at = PixelOffset(shape); at < bytes.size(); ++at) bytes[at] = at % 2 ? pattern : 0;
  return bytes;
}

// An RLE8 frame of 8 x 2 in the same two colours: one run per row, end of line, end of bitmap.
Bytes TwoColourRle8Frame() {
  BmpShape shape{8, 2, 8, BI_RLE8};
  shape.palette = {0x000000, 0xFFFFFF};
  shape.pixels = Bytes{8, 1, 0, 0, 8, 0, 0, 1};
  return MakeBmp(shape);
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, MovieLaterFrames,
    testing::Values(
        LaterFrameCase{"third_missing", 9, {}},
        LaterFrameCase{"not_a_bitmap", 8, Bytes(200, 'x')},
        LaterFrameCase{"larger", 10, MakeBmp(BmpShape{8, 5, 8, BI_RGB, 40, {}, Palettized().palette})},
        LaterFrameCase{"other_depth", 9, MakeBmp(BmpShape{7, 4, 24})},
        LaterFrameCase{"other_colour_table", 11, MakeBmp(OtherColours())},
        // Frames that the loader makes alike but whose files differ in depth, compression or
        // masks: players would read the later one's bytes by the first one's format.
        LaterFrameCase{"one_bit_then_four_bits", 9, TwoColourFrame(4), TwoColourFrame(1)},
        LaterFrameCase{"four_bits_then_eight", 9, TwoColourFrame(8), TwoColourFrame(4)},
        LaterFrameCase{"eight_bits_then_rle8", 9, TwoColourRle8Frame(), TwoColourFrame(8)},
        LaterFrameCase{"rgb565_then_rgb24", 9, MakeBmp(BmpShape{4, 2, 24}),
                       MakeBmp(BmpShape{4, 2, 16, BI_BITFIELDS, 40, {0xF800, 0x07E0, 0x001F}})},
        LaterFrameCase{"rgb32_then_v5_bitfields", 9,
                       MakeBmp(BmpShape{3, 2, 32, BI_BITFIELDS, 124, {0xFF0000, 0xFF00, 0xFF, 0}}),
                       MakeBmp(BmpShape{3, 2, 32})},
        // A V4 header holds the masks itself, an alpha mask among them.
        LaterFrameCase{"v4_masks_then_other_masks", 9,
                       MakeBmp(BmpShape{4, 2, 16, BI_BITFIELDS, 108, {0x7C00, 0x03E0, 0x001F, 0}}),
                       MakeBmp(BmpShape{4, 2, 16, BI_BITFIELDS, 108, {0xF800, 0x07E0, 0x001F, 0}})},
        LaterFrameCase{"v4_masks_then_other_alpha", 9,
                       MakeBmp(BmpShape{3, 2, 32, BI_BITFIELDS, 108,
                                        {0xFF0000, 0xFF00, 0xFF, 0xFF000000}}),
                       MakeBmp(BmpShape{3, 2, 32, BI_BITFIELDS, 108, {0xFF0000, 0xFF00, 0xFF, 0}})},
        LaterFrameCase{"v5_masks_then_other_alpha", 9,
                       MakeBmp(BmpShape{3, 2, 32, BI_BITFIELDS, 124,
                                        {0xFF0000, 0xFF00, 0xFF, 0xFF000000}}),
                       MakeBmp(BmpShape{3, 2, 32, BI_BITFIELDS, 124, {0xFF0000, 0xFF00, 0xFF, 0}})}),
    [](const testing::TestParamInfo<LaterFrameCase>& info) { return info.param.defect; });

TEST_F(MovieEngine, FramesOfOneDeclaredFormatStillJoinAtEveryDepthTheLoaderWidens) {
  const struct {
    const char* name;
    Bytes frame;
  } cases[] = {{"one_bit", TwoColourFrame(1)}, {"four_bits", TwoColourFrame(4)},
               {"rle8", TwoColourRle8Frame()}};
  for (const auto& [name, frame] : cases) {
    SCOPED_TRACE(name);
    recorder.boxes.clear();
    WriteFrames(7, 3, frame);
    EXPECT_EQ(Join(3), 1);
    EXPECT_EQ(recorder.boxes, std::vector<RecordedBox>{Done()});
  }
}

// Frames of one declared format join whatever their pixels: only the headers, the masks and
// the entries of the colour table are the format, never the bytes after them.
struct SameFormatCase {
  const char* name;
  BmpShape shape;
  DWORD gapAt;  // where a gap between the table and the pixels begins; 0: none
};

void PrintTo(const SameFormatCase& row, std::ostream* out) { *out << row.name; }

BmpShape TwoColourNibbles(std::optional<DWORD> clrUsed, DWORD gap = 0) {
  BmpShape shape{8, 2, 4};
  shape.palette = {0x000000, 0xFFFFFF};
  shape.clrUsed = clrUsed;
  shape.gap = gap;
  return shape;
}

class SameFormat : public MovieEngine, public testing::WithParamInterface<SameFormatCase> {};

TEST_P(SameFormat, FramesWithOtherPixelsJoin) {
  const SameFormatCase& row = GetParam();
  for (int number = 7; number < 10; ++number) {
    BmpShape shape = row.shape;
    if (shape.bitCount == 4) {  // indices 0 and 1 only, in another order in each frame
      Bytes pixels(StrideOf(shape.width, 4) * 2);
      for (size_t at = 0; at < pixels.size(); ++at) pixels[at] = (at + number) % 3 ? 0x01 : 0x10;
      shape.pixels = pixels;
    } else {
      shape = NumberedShape(number, shape);
    }
    Bytes file = MakeBmp(shape);
    if (row.gapAt != 0) file[row.gapAt] = static_cast<uint8_t>(number);  // a writer's leftovers
    WriteBytes(Frame(number), file);
  }
  EXPECT_EQ(Join(3), 1);
  EXPECT_EQ(recorder.boxes, std::vector<RecordedBox>{Done()});
  EXPECT_EQ(ProbeMovie(Output()).frames, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, SameFormat,
    testing::Values(
        SameFormatCase{"bitfields16_in_v4_header",
                       BmpShape{4, 2, 16, BI_BITFIELDS, 108, {0xF800, 0x07E0, 0x001F, 0}}, 0},
        SameFormatCase{"bitfields32_in_v4_header",
                       BmpShape{3, 2, 32, BI_BITFIELDS, 108, {0xFF0000, 0xFF00, 0xFF, 0}}, 0},
        // Two of 16 entries, counted in biClrUsed; the bytes after them are no colours.
        SameFormatCase{"short_table_by_clr_used", TwoColourNibbles(std::nullopt, 8),
                       infoHeaderEnd + 8},
        // Two of 16 entries with biClrUsed 0: the pixels' offset ends the table.
        SameFormatCase{"short_table_by_offset", TwoColourNibbles(0), 0}),
    [](const testing::TestParamInfo<SameFormatCase>& info) { return info.param.name; });

// Indices beyond a short colour table name colours the movie would not carry.
TEST_F(MovieEngine, PixelsIndexingBeyondTheColourTableAreRefused) {
  struct Case {
    const char* defect;
    Bytes frame;
    bool accepted;
  };
  auto withPixelByte = [](Bytes frame, uint8_t value) {
    frame[frame.size() - 1] = value;
    return frame;
  };
  const Case cases[] = {
      {"four_bits_index_5_of_2_colours", withPixelByte(TwoColourFrame(4), 0x50), false},
      {"eight_bits_index_2_of_2_colours", withPixelByte(TwoColourFrame(8), 2), false},
      {"eight_bits_last_entry_used", withPixelByte(TwoColourFrame(8), 1), true},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.defect);
    recorder.boxes.clear();
    WriteFrames(7, 3, row.frame);
    EXPECT_EQ(Join(3), row.accepted ? 1 : 0);
    std::vector<RecordedBox> expected = {row.accepted
                                             ? Done()
                                             : Warning("Error reading input file:\n" + Frame(7))};
    EXPECT_EQ(recorder.boxes, expected);
  }
}

TEST_F(MovieEngine, AFrameStoredTopDownAmongBottomUpOnesPlaysUpright) {
  BmpShape bottomUp{5, 4};
  BmpShape topDown{5, -4};
  WriteFrames(7, 3, bottomUp);
  WriteFrames(8, 1, topDown);
  ASSERT_EQ(Join(3), 1);
  Bytes expected = ExpectedFrames(7, 1, bottomUp);
  for (const Bytes& frame : {ExpectedFrames(8, 1, topDown), ExpectedFrames(9, 1, bottomUp)}) {
    expected.insert(expected.end(), frame.begin(), frame.end());
  }
  EXPECT_EQ(DecodeMovie(Output()), expected);
}

TEST_F(MovieEngine, AnOutputThatCannotBeCreatedOrIsAFrameFailsToOpen) {
  WriteFrames(7, 3, BmpShape{});
  ASSERT_EQ(symlink("shot08.bmp", dir.Path("link.bmp").c_str()), 0);
  ASSERT_EQ(mkdir(dir.Path("folder.avi").c_str(), 0755), 0);
  const Bytes before = ReadBytes(Frame(8));
  const std::vector<std::string> names = NamesIn(dir.Root());
  for (const std::string& output :
       {dir.Path("missing/movie.avi"), Frame(7), dir.Root() + "/./shot08.bmp", dir.Path("link.bmp"),
        dir.Root() + "/" + std::string(800, 'm') + ".avi", dir.Path("folder.avi")}) {
    SCOPED_TRACE(output);
    recorder.boxes.clear();
    EXPECT_EQ(JoinMovie(Frame(7).c_str(), output.c_str(), 3, 25), 0);
    EXPECT_EQ(recorder.boxes, std::vector<RecordedBox>{Warning("AVIFileOpen failed.")});
    EXPECT_EQ(ReadBytes(Frame(8)), before);
  }
  EXPECT_FALSE(Exists(dir.Path("missing/movie.avi")));
  EXPECT_EQ(ReadBytes(Frame(7)), MakeBmp(NumberedShape(7, BmpShape{})));
  EXPECT_EQ(NamesIn(dir.Root()), names);
}

TEST_F(MovieEngine, AnExistingOutputIsReplacedAndRunsAreIndependent) {
  WriteFrames(7, 4, BmpShape{});
  WriteBytes(Output(), Bytes(100000, 'z'));
  EXPECT_EQ(Join(4, 10), 1);
  EXPECT_EQ(Join(2, 1000), 1);
  EXPECT_EQ(recorder.boxes, (std::vector<RecordedBox>{Done(), Done()}));
  MovieProbe probe = ProbeMovie(Output());
  EXPECT_EQ(probe.frames, 2);
  EXPECT_EQ(probe.rate, "1000/1");
  EXPECT_EQ(DecodeMovie(Output()), ExpectedFrames(7, 2, BmpShape{}));
}

// Each row breaks one run of shot07..shot11 into out/movie.avi; every row runs with no output
// before it and over a previous movie. A failure before any frame is written leaves the output
// folder as it was; after a later frame the output is the movie of the frames before it.
enum class Fault { Frame, ReadOnlyFolder, FullAtFrame, FullAtIndex };

struct MovieFailureCase {
  const char* defect;
  Fault fault;
  int number;             // the frame broken (Fault::Frame) or whose write fills the disk
  Bytes bytes;            // what that frame file holds instead; empty: it is missing
  std::string message;    // the box's text; a frame's name follows it for Fault::Frame
  int framesKept;         // frames of the movie left; -1: the output as it was
  bool overPrevious = false;
};

void PrintTo(const MovieFailureCase& row, std::ostream* out) { *out << row.defect; }

// Where each frame's chunk starts in a movie of one RIFF: the chunks of its movi list, walked
// from the list's start.
std::vector<size_t> FrameChunks(const Bytes& movie) {
  std::vector<size_t> chunks;
  const Bytes movi = {'m', 'o', 'v', 'i'};
  auto list = std::search(movie.begin(), movie.end(), movi.begin(), movi.end());
  for (size_t at = static_cast<size_t>(list - movie.begin()) + 4; at + 8 <= movie.size();) {
    Bytes id(movie.begin() + at, movie.begin() + at + 4);
    if (id != Bytes{'0', '0', 'd', 'b'}) break;
    chunks.push_back(at);
    at += 8 + (Get32(movie, at + 4) + 1) / 2 * 2;
  }
  return chunks;
}

class MovieFailures : public MovieEngine,
                      public testing::WithParamInterface<MovieFailureCase> {
 protected:
  std::string Target() const { return dir.Path("out/movie.avi"); }
  // The file size at which writing runs out of room, as a full disk: a few bytes into the
  // chunk of the row's frame, or past the last frame, where the indexes go.
  rlim_t Room(const MovieFailureCase& row) {
    if (row.fault != Fault::FullAtFrame && row.fault != Fault::FullAtIndex) return RLIM_INFINITY;
    EXPECT_EQ(JoinMovie(Frame(7).c_str(), dir.Path("whole.avi").c_str(), 5, 25), 1);
    Bytes whole = ReadBytes(dir.Path("whole.avi"));
    unlink(dir.Path("whole.avi").c_str());
    recorder.boxes.clear();
    std::vector<size_t> chunks = FrameChunks(whole);
    EXPECT_EQ(chunks.size(), 5u);
    if (chunks.size() != 5) return RLIM_INFINITY;
    if (row.fault == Fault::FullAtFrame) return chunks[row.number - 7] + 4;
    return chunks[4] + 8 + Get32(whole, chunks[4] + 4) + 4;
  }
  int JoinLimited(rlim_t room) {
    return WithFileSizeLimit(room, [&] { return JoinMovie(Frame(7).c_str(), Target().c_str(), 5, 25); });
  }
};

TEST_P(MovieFailures, LeaveTheOutputAsItWasOrTheMovieOfTheFramesBefore) {
  const MovieFailureCase& row = GetParam();
  WriteFrames(7, 5, BmpShape{});
  ASSERT_EQ(mkdir(dir.Path("out").c_str(), 0755), 0);
  const Bytes previous(3000, 'p');
  if (row.overPrevious) {
    WriteBytes(Target(), previous);
    ASSERT_EQ(chmod(Target().c_str(), 0640), 0);
  }
  rlim_t room = Room(row);
  if (row.fault == Fault::Frame) {
    unlink(Frame(row.number).c_str());
    if (!row.bytes.empty()) WriteBytes(Frame(row.number), row.bytes);
  }
  std::optional<ReadOnlyFolder> locked;
  if (row.fault == Fault::ReadOnlyFolder) {
    locked.emplace(dir.Path("out"));
    if (!locked->Made()) GTEST_SKIP() << "this file system cannot make a read-only folder";
  }
  std::vector<std::string> names = NamesIn(dir.Path("out"));
  EXPECT_EQ(JoinLimited(room), row.fault == Fault::FullAtIndex ? 1 : 0);
  locked.reset();
  std::string text = row.fault == Fault::Frame ? row.message + "\n" + Frame(row.number)
                                               : row.message;
  RecordedBox box{nullptr, "Kinetro", text, text == "Done." ? MB_OK : MB_ICONWARNING};
  EXPECT_EQ(recorder.boxes, std::vector<RecordedBox>{box});
  if (row.framesKept < 0) {
    EXPECT_EQ(NamesIn(dir.Path("out")), names) << "no temporary file stays";
    if (row.overPrevious) {
      EXPECT_EQ(ReadBytes(Target()), previous);
    } else {
      EXPECT_FALSE(Exists(Target()));
    }
    return;
  }
  EXPECT_EQ(NamesIn(dir.Path("out")), std::vector<std::string>{"movie.avi"});
  EXPECT_EQ(ProbeMovie(Target()).frames, row.framesKept);
  EXPECT_EQ(DecodeMovie(Target()), ExpectedFrames(7, row.framesKept, BmpShape{}));
}

std::vector<MovieFailureCase> WithAndWithoutPrevious(std::vector<MovieFailureCase> rows) {
  std::vector<MovieFailureCase> all;
  for (MovieFailureCase row : rows) {
    all.push_back(row);
    row.overPrevious = true;
    all.push_back(row);
  }
  return all;
}

const char readError[] = "Error reading input file:";
const Bytes goodFrame = MakeBmp(BmpShape{});

INSTANTIATE_TEST_SUITE_P(
    EveryFailure, MovieFailures,
    testing::ValuesIn(WithAndWithoutPrevious({
        MovieFailureCase{"first_frame_missing", Fault::Frame, 7, {}, readError, -1},
        MovieFailureCase{"first_frame_cut_in_its_pixels", Fault::Frame, 7,
                         Cut(goodFrame, goodFrame.size() - 1), readError, -1},
        MovieFailureCase{"first_frame_not_a_bitmap", Fault::Frame, 7, Bytes(200, 'x'), readError,
                         -1},
        MovieFailureCase{"later_frame_missing", Fault::Frame, 9, {}, readError, 2},
        MovieFailureCase{"later_frame_larger", Fault::Frame, 9, MakeBmp(BmpShape{8, 4}),
                         readError, 2},
        MovieFailureCase{"later_frame_other_depth", Fault::Frame, 9,
                         MakeBmp(BmpShape{4, 2, 32}), readError, 2},
        MovieFailureCase{"later_frame_not_a_bitmap", Fault::Frame, 8, Bytes(200, 'x'),
                         readError, 1},
        MovieFailureCase{"later_frame_cut_in_its_pixels", Fault::Frame, 10,
                         Cut(goodFrame, goodFrame.size() - 1), readError, 3},
        MovieFailureCase{"output_folder_read_only", Fault::ReadOnlyFolder, 0, {},
                         "AVIFileOpen failed.", -1},
        MovieFailureCase{"disk_full_at_the_first_frame", Fault::FullAtFrame, 7, {},
                         "AVIStreamWrite failed.", -1},
        // A failed write is no movie of the frames before it.
        MovieFailureCase{"disk_full_at_a_later_frame", Fault::FullAtFrame, 9, {},
                         "AVIStreamWrite failed.", -1},
        // The writer then leaves out the indexes: players find the frames without them.
        MovieFailureCase{"disk_full_at_the_indexes", Fault::FullAtIndex, 0, {}, "Done.", 5},
    })),
    [](const testing::TestParamInfo<MovieFailureCase>& info) {
      return std::string(info.param.defect) + (info.param.overPrevious ? "_over_previous" : "");
    });

// The library closes the movie without a word on whether it reached the disk: the run flushes it
// through its own handle, held since the file was made, and only then closes it and gives it
// the output's name. Nothing opens it by name in between.
TEST_F(MovieEngine, TheMovieReachesTheDiskBeforeItTakesTheName) {
  WriteFrames(7, 2, BmpShape{});
  for (bool overPrevious : {false, true}) {
    SCOPED_TRACE(overPrevious ? "over a previous output" : "a new output");
    std::vector<std::string> calls;
    winport::SetFileTrace(&calls);
    EXPECT_EQ(Join(2), 1);
    winport::SetFileTrace(nullptr);
    const std::string temporary = ".movie.avi.part" + std::to_string(getpid());
    std::vector<std::string> expected = {
        "CloseHandle " + temporary, "FlushFileBuffers " + temporary, "CloseHandle " + temporary,
        "ReplaceFileA " + temporary + " movie.avi"};
    if (!overPrevious) {  // a new output is moved, no longer hidden
      expected.back() = "SetFileAttributesA " + temporary;
      expected.push_back("MoveFileExA " + temporary + " movie.avi");
    }
    std::vector<std::string> last(calls.end() - std::min(calls.size(), expected.size()),
                                  calls.end());
    EXPECT_EQ(last, expected);
  }
}

// Each frame is opened by the run to read its declared format and to see it unchanged, and by
// the loader; between them the file's status is asked for at most three times (the run's open,
// the loader's, and the check after the load). Counted as the difference between runs of five
// frames and of two, so that what each run does once drops out.
TEST_F(MovieEngine, EachFrameIsOpenedTwiceAndItsStatusAskedAtMostThrice) {
  WriteFrames(7, 5, BmpShape{});
  uint64_t queries[2] = {};
  std::vector<std::string> calls;
  for (int run = 0; run < 2; ++run) {
    std::remove(Output().c_str());
    calls.clear();
    winport::SetFileTrace(&calls);
    uint64_t before = winport::FileStatusQueries();
    EXPECT_EQ(Join(run == 0 ? 2 : 5), 1);
    queries[run] = winport::FileStatusQueries() - before;
    winport::SetFileTrace(nullptr);
  }
  for (int number = 7; number < 12; ++number) {
    char open[32];
    snprintf(open, sizeof open, "CreateFileA shot%02d.bmp", number);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string(open)), 2) << open;
  }
  EXPECT_LE(queries[1] - queries[0], 3u * 3u);
}


}  // namespace

namespace {

// Each row makes one platform call fail in a run of three 24-bit frames; the trace is every
// AVIFile call, load and delete the run made, which shows what it released.
struct ReleaseCase {
  const char* failure;
  const char* failingCall;   // made to fail; empty: a frame file is missing instead
  int missingFrame;          // 7 to 9, or 0
  const char* message;
  std::vector<std::string> calls;
  bool movieOnDisk;
};

void PrintTo(const ReleaseCase& row, std::ostream* out) { *out << row.failure; }

const std::vector<std::string> openingCalls = {
    "LoadImageA", "AVIFileInit", "AVIFileOpenA", "AVIFileCreateStreamA",
    "AVIMakeCompressedStream", "AVIStreamSetFormat"};

std::vector<std::string> Calls(std::vector<std::string> head,
                               std::initializer_list<const char*> tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

std::vector<std::string> Opening(size_t calls) {
  return std::vector<std::string>(openingCalls.begin(), openingCalls.begin() + calls);
}

class MovieReleases : public MovieEngine, public testing::WithParamInterface<ReleaseCase> {
 protected:
  void TearDown() override {
    winport::SetCallTrace(nullptr);
    winport::SetFailingCall("");
  }
};

TEST_P(MovieReleases, EachFailureReleasesExactlyWhatTheRunHolds) {
  const ReleaseCase& row = GetParam();
  WriteFrames(7, 3, BmpShape{});
  if (row.missingFrame != 0) unlink(Frame(row.missingFrame).c_str());
  std::vector<std::string> calls;
  winport::SetCallTrace(&calls);
  winport::SetFailingCall(row.failingCall);
  EXPECT_EQ(Join(3), 0);
  winport::SetCallTrace(nullptr);
  winport::SetFailingCall("");
  std::string name = row.missingFrame != 0 ? "\n" + Frame(row.missingFrame) : "";
  EXPECT_EQ(recorder.boxes, std::vector<RecordedBox>{Warning(row.message + name)});
  EXPECT_EQ(calls, row.calls);
  EXPECT_EQ(Exists(Output()), row.movieOnDisk);
}

INSTANTIATE_TEST_SUITE_P(
    EveryFailure, MovieReleases,
    testing::Values(
        // A missing frame is refused when the run opens it to hold it across the load: the
        // loader is never asked.
        ReleaseCase{"first_frame_missing", "", 7, "Error reading input file:", {}, false},
        ReleaseCase{"second_frame_missing", "", 8, "Error reading input file:",
                    Calls(openingCalls, {"AVIStreamWrite", "DeleteObject",
                                         "AVIStreamRelease", "AVIStreamRelease",
                                         "AVIFileRelease", "AVIFileExit"}),
                    true},
        ReleaseCase{"file_open", "AVIFileOpenA", 0, "AVIFileOpen failed.",
                    Calls(Opening(3), {"DeleteObject", "AVIFileExit"}), false},
        ReleaseCase{"stream_create", "AVIFileCreateStreamA", 0, "AVIFileCreateStream failed.",
                    Calls(Opening(4), {"DeleteObject", "AVIFileRelease", "AVIFileExit"}), false},
        ReleaseCase{"compressed_stream", "AVIMakeCompressedStream", 0,
                    "AVIMakeCompressedStream failed.",
                    Calls(Opening(5),
                          {"DeleteObject", "AVIStreamRelease", "AVIFileRelease", "AVIFileExit"}),
                    false},
        ReleaseCase{"set_format", "AVIStreamSetFormat", 0, "AVIStreamSetFormat failed.",
                    Calls(Opening(6), {"DeleteObject", "AVIStreamRelease", "AVIStreamRelease",
                                       "AVIFileRelease", "AVIFileExit"}),
                    false},
        ReleaseCase{"stream_write", "AVIStreamWrite", 0, "AVIStreamWrite failed.",
                    Calls(openingCalls, {"AVIStreamWrite", "DeleteObject", "AVIStreamRelease",
                                         "AVIStreamRelease", "AVIFileRelease", "AVIFileExit"}),
                    false}),
    [](const testing::TestParamInfo<ReleaseCase>& info) { return info.param.failure; });

TEST_F(MovieEngine, ASuccessfulRunUsesTheLibraryOnceAndHoldsOneFrameAtATime) {
  WriteFrames(7, 2, BmpShape{});
  std::vector<std::string> calls;
  winport::SetCallTrace(&calls);
  EXPECT_EQ(Join(2), 1);
  EXPECT_EQ(Join(2), 1);
  winport::SetCallTrace(nullptr);
  std::vector<std::string> run =
      Calls(openingCalls, {"AVIStreamWrite", "DeleteObject", "LoadImageA", "AVIStreamWrite",
                           "DeleteObject", "AVIStreamRelease", "AVIStreamRelease",
                           "AVIFileRelease", "AVIFileExit"});
  std::vector<std::string> twoRuns = run;
  twoRuns.insert(twoRuns.end(), run.begin(), run.end());
  EXPECT_EQ(calls, twoRuns);  // the second run is like the first
}

TEST_F(MovieEngine, RefusingAnOutputThatIsAFrameStillEndsTheLibrarysUse) {
  WriteFrames(7, 3, BmpShape{});
  std::vector<std::string> calls;
  winport::SetCallTrace(&calls);
  EXPECT_EQ(JoinMovie(Frame(7).c_str(), Frame(8).c_str(), 3, 25), 0);
  winport::SetCallTrace(nullptr);
  // Refused before any frame is loaded.
  EXPECT_EQ(calls, (std::vector<std::string>{"AVIFileInit", "AVIFileExit"}));
}

}  // namespace

namespace {

class MovieHeaderKinds : public testing::TestWithParam<HeaderKindCase> {
 protected:
  TempDir dir;
  BoxRecorder recorder;
};

// A movie needs both the declared format and the platform's loader to take the frames.
TEST_P(MovieHeaderKinds, JoinTheKindsThePlatformLoads) {
  const HeaderKindCase& row = GetParam();
  WriteBytes(dir.Path("shot00.bmp"), HeaderKindFrame(row, 1));
  WriteBytes(dir.Path("shot01.bmp"), HeaderKindFrame(row, 2));
  bool joins = row.known && row.platform;
  EXPECT_EQ(JoinMovie(dir.Path("shot00.bmp").c_str(), dir.Path("movie.avi").c_str(), 2, 10),
            joins ? 1 : 0);
  RecordedBox expected = joins ? RecordedBox{nullptr, "Kinetro", "Done.", MB_OK}
                               : RecordedBox{nullptr, "Kinetro",
                                             "Error reading input file:\n" + dir.Path("shot00.bmp"),
                                             MB_ICONWARNING};
  EXPECT_EQ(recorder.boxes, std::vector<RecordedBox>{expected});
}

INSTANTIATE_TEST_SUITE_P(Sizes, MovieHeaderKinds, testing::ValuesIn(HeaderKindCases()),
                         HeaderKindCaseName);

}  // namespace
