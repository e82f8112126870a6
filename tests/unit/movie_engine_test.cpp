#include "../../kinetro/movie_engine.h"
#include "support/ffmpeg_oracle.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class MovieEngine : public testing::Test {
 protected:
  void SetUp() override {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg and ffprobe are needed to read the movies";
  }
  BmpShape ShapeOf(int number, BmpShape shape) const {
    shape.seed = static_cast<uint8_t>(number * 16 + 1);
    return shape;
  }
  void WriteFrames(int start, int count, const BmpShape& shape) {
    for (int number = start; number < start + count; ++number) {
      WriteBytes(Frame(number), MakeBmp(ShapeOf(number, shape)));
    }
  }
  std::string Frame(int number) const {
    char name[32];
    snprintf(name, sizeof name, "shot%02d.bmp", number);
    return dir.Path(name);
  }
  std::string Output() const { return dir.Path("movie.avi"); }
  int Join(int count, int rate = 25) {
    return JoinMovie(Frame(7).c_str(), Output().c_str(), count, rate);
  }
  Bytes ExpectedFrames(int start, int count, const BmpShape& shape) const {
    Bytes all;
    for (int number = start; number < start + count; ++number) {
      Bytes frame = AsDecoded(ShapeOf(number, shape));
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
  Bytes bytes;  // empty: the file is missing
};

void PrintTo(const LaterFrameCase& row, std::ostream* out) { *out << row.defect; }

class MovieLaterFrames : public MovieEngine,
                         public testing::WithParamInterface<LaterFrameCase> {};

TEST_P(MovieLaterFrames, StopWithTheFramesNameAndAValidMovieOfTheFramesBefore) {
  const LaterFrameCase& row = GetParam();
  BmpShape shape = Palettized();
  WriteFrames(7, 5, shape);
  unlink(Frame(row.number).c_str());
  if (!row.bytes.empty()) WriteBytes(Frame(row.number), row.bytes);
  EXPECT_EQ(Join(5), 0);
  EXPECT_EQ(recorder.boxes,
            std::vector<RecordedBox>{Warning("Error reading input file:\n" + Frame(row.number))});
  int before = row.number - 7;
  EXPECT_EQ(ProbeMovie(Output()).frames, before);
  EXPECT_EQ(DecodeMovie(Output()), ExpectedFrames(7, before, shape));
}

BmpShape OtherColours() {
  BmpShape shape = Palettized();
  shape.palette[200] ^= 0x808080;
  return shape;
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, MovieLaterFrames,
    testing::Values(LaterFrameCase{"third_missing", 9, {}},
                    LaterFrameCase{"not_a_bitmap", 8, Bytes(200, 'x')},
                    LaterFrameCase{"larger", 10, MakeBmp(BmpShape{8, 5, 8, BI_RGB, 40, {}, Palettized().palette})},
                    LaterFrameCase{"other_depth", 9, MakeBmp(BmpShape{7, 4, 24})},
                    LaterFrameCase{"other_colour_table", 11, MakeBmp(OtherColours())}),
    [](const testing::TestParamInfo<LaterFrameCase>& info) { return info.param.defect; });

// A first frame and a later one that the loader makes alike, but whose files differ in depth,
// compression or masks: players would read the later one's bytes by the first one's format.
struct MixedPair {
  const char* defect;
  Bytes first;
  Bytes later;
};

void PrintTo(const MixedPair& row, std::ostream* out) { *out << row.defect; }

class MixedFrames : public MovieEngine, public testing::WithParamInterface<MixedPair> {};

TEST_P(MixedFrames, AreRefusedAtTheFirstFrameThatDiffers) {
  const MixedPair& row = GetParam();
  WriteBytes(Frame(7), row.first);
  WriteBytes(Frame(8), row.first);
  WriteBytes(Frame(9), row.later);
  EXPECT_EQ(Join(3), 0);
  EXPECT_EQ(recorder.boxes,
            std::vector<RecordedBox>{Warning("Error reading input file:\n" + Frame(9))});
  EXPECT_EQ(ProbeMovie(Output()).frames, 2);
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
    DepthsTheLoaderWidens, MixedFrames,
    testing::Values(
        MixedPair{"one_bit_then_four_bits", TwoColourFrame(1), TwoColourFrame(4)},
        MixedPair{"four_bits_then_eight", TwoColourFrame(4), TwoColourFrame(8)},
        MixedPair{"eight_bits_then_rle8", TwoColourFrame(8), TwoColourRle8Frame()},
        MixedPair{"rgb565_then_rgb24",
                  MakeBmp(BmpShape{4, 2, 16, BI_BITFIELDS, 40, {0xF800, 0x07E0, 0x001F}}),
                  MakeBmp(BmpShape{4, 2, 24})},
        MixedPair{"rgb32_then_v5_bitfields", MakeBmp(BmpShape{3, 2, 32}),
                  MakeBmp(BmpShape{3, 2, 32, BI_BITFIELDS, 124, {0xFF0000, 0xFF00, 0xFF, 0}})},
        // Headers of 52 and 56 bytes hold the masks themselves, the 56-byte one an alpha mask.
        MixedPair{"v52_masks_then_other_masks",
                  MakeBmp(BmpShape{4, 2, 16, BI_BITFIELDS, 52, {0xF800, 0x07E0, 0x001F}}),
                  MakeBmp(BmpShape{4, 2, 16, BI_BITFIELDS, 52, {0x7C00, 0x03E0, 0x001F}})},
        MixedPair{"v56_masks_then_other_alpha",
                  MakeBmp(BmpShape{3, 2, 32, BI_BITFIELDS, 56, {0xFF0000, 0xFF00, 0xFF, 0}}),
                  MakeBmp(BmpShape{3, 2, 32, BI_BITFIELDS, 56,
                                   {0xFF0000, 0xFF00, 0xFF, 0xFF000000}})},
        MixedPair{"v5_masks_then_other_alpha",
                  MakeBmp(BmpShape{3, 2, 32, BI_BITFIELDS, 124, {0xFF0000, 0xFF00, 0xFF, 0}}),
                  MakeBmp(BmpShape{3, 2, 32, BI_BITFIELDS, 124,
                                   {0xFF0000, 0xFF00, 0xFF, 0xFF000000}})}),
    [](const testing::TestParamInfo<MixedPair>& info) { return info.param.defect; });

TEST_F(MovieEngine, FramesOfOneDeclaredFormatStillJoinAtEveryDepthTheLoaderWidens) {
  for (const Bytes& frame : {TwoColourFrame(1), TwoColourFrame(4), TwoColourRle8Frame()}) {
    recorder.boxes.clear();
    for (int number = 7; number < 10; ++number) WriteBytes(Frame(number), frame);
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
      shape = ShapeOf(number, shape);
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
        SameFormatCase{"bitfields16_in_52_byte_header",
                       BmpShape{4, 2, 16, BI_BITFIELDS, 52, {0xF800, 0x07E0, 0x001F}}, 0},
        SameFormatCase{"bitfields32_in_56_byte_header",
                       BmpShape{3, 2, 32, BI_BITFIELDS, 56, {0xFF0000, 0xFF00, 0xFF, 0}}, 0},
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
    recorder.boxes.clear();
    for (int number = 7; number < 10; ++number) WriteBytes(Frame(number), row.frame);
    EXPECT_EQ(Join(3), row.accepted ? 1 : 0) << row.defect;
    std::vector<RecordedBox> expected = {row.accepted
                                             ? Done()
                                             : Warning("Error reading input file:\n" + Frame(7))};
    EXPECT_EQ(recorder.boxes, expected) << row.defect;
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
  const Bytes before = ReadBytes(Frame(8));
  for (const std::string& output :
       {dir.Path("missing/movie.avi"), Frame(7), dir.Root() + "/./shot08.bmp", dir.Path("link.bmp"),
        dir.Root() + "/" + std::string(800, 'm') + ".avi"}) {
    recorder.boxes.clear();
    EXPECT_EQ(JoinMovie(Frame(7).c_str(), output.c_str(), 3, 25), 0);
    EXPECT_EQ(recorder.boxes, std::vector<RecordedBox>{Warning("AVIFileOpen failed.")});
    EXPECT_EQ(ReadBytes(Frame(8)), before);
  }
  EXPECT_FALSE(Exists(dir.Path("missing/movie.avi")));
  EXPECT_EQ(ReadBytes(Frame(7)), MakeBmp(ShapeOf(7, BmpShape{})));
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

TEST_F(MovieEngine, AFirstNameLongerThanAFrameNameIsAFrameThatCannotBeLoaded) {
  std::string deep = dir.Root();
  for (int level = 0; level < 4; ++level) {
    deep += "/" + std::string(200, 'd');
    ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
  }
  std::string first = deep + "/shot07.bmp";
  WriteBytes(first, MakeBmp(BmpShape{}));
  WriteBytes(deep + "/shot08.bmp", MakeBmp(BmpShape{}));
  EXPECT_EQ(JoinMovie(first.c_str(), Output().c_str(), 2, 25), 0);
  EXPECT_EQ(recorder.boxes,
            std::vector<RecordedBox>{Warning("Error reading input file:\n" + first)});
  EXPECT_FALSE(Exists(Output()));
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
        ReleaseCase{"first_frame_missing", "", 7, "Error reading input file:", {"LoadImageA"},
                    false},
        ReleaseCase{"second_frame_missing", "", 8, "Error reading input file:",
                    Calls(openingCalls, {"AVIStreamWrite", "DeleteObject", "LoadImageA",
                                         "AVIStreamRelease", "AVIStreamRelease",
                                         "AVIFileRelease", "AVIFileExit"}),
                    true},
        ReleaseCase{"file_open", "AVIFileOpenA", 0, "AVIFileOpen failed.",
                    Calls(Opening(3), {"DeleteObject", "AVIFileExit"}), false},
        ReleaseCase{"stream_create", "AVIFileCreateStreamA", 0, "AVIFileCreateStream failed.",
                    Calls(Opening(4), {"DeleteObject", "AVIFileRelease", "AVIFileExit"}), true},
        ReleaseCase{"compressed_stream", "AVIMakeCompressedStream", 0,
                    "AVIMakeCompressedStream failed.",
                    Calls(Opening(5),
                          {"DeleteObject", "AVIStreamRelease", "AVIFileRelease", "AVIFileExit"}),
                    true},
        ReleaseCase{"set_format", "AVIStreamSetFormat", 0, "AVIStreamSetFormat failed.",
                    Calls(Opening(6), {"DeleteObject", "AVIStreamRelease", "AVIStreamRelease",
                                       "AVIFileRelease", "AVIFileExit"}),
                    true},
        ReleaseCase{"stream_write", "AVIStreamWrite", 0, "AVIStreamWrite failed.",
                    Calls(openingCalls, {"AVIStreamWrite", "DeleteObject", "AVIStreamRelease",
                                         "AVIStreamRelease", "AVIFileRelease", "AVIFileExit"}),
                    true}),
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
  EXPECT_EQ(calls, (std::vector<std::string>{"LoadImageA", "AVIFileInit", "DeleteObject",
                                             "AVIFileExit"}));
}

}  // namespace
