#include "stackle/strip_engine.h"
#include "program_engine_cases.h"
#include "support/programs.h"
#include "support/header_kind_cases.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <utility>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <cstring>
#include <unistd.h>

namespace {

class StripEngine : public testing::Test {
 protected:
  // Writes frames shotSS.bmp ... numbered from start, each from shape with its own seed.
  void WriteFrames(int start, int count, BmpShape shape) {
    for (int number = start; number < start + count; ++number) {
      shape.seed = static_cast<uint8_t>(number * 16);
      WriteBytes(Frame(number), MakeBmp(shape));
    }
  }
  std::string Frame(int number) const { return dir.Path(FrameName(number)); }
  std::string Output() const { return dir.Path("strip.bmp"); }
  int Join(int count, const std::string& first = "") {
    return JoinStrip((first.empty() ? Frame(7) : first).c_str(), Output().c_str(), count);
  }
  RecordedBox Warning(const std::string& text, const std::string& name) const {
    return {nullptr, "Stackle", text + "\n" + name, MB_ICONWARNING};
  }
  static RecordedBox Done() { return {nullptr, "Stackle", "Done.", MB_OK}; }
  // The pixel bytes MakeBmp gives frame number with shape.
  static Bytes PixelsOf(int number, BmpShape shape) {
    shape.seed = static_cast<uint8_t>(number * 16);
    Bytes file = MakeBmp(shape);
    return Bytes(file.begin() + PixelOffset(shape), file.end() - shape.trailing);
  }

  TempDir dir;
  BoxRecorder recorder;
};

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A strip's frames: the rows after its headers, the last frame's first.
Bytes StripFrames(const std::string& output) {
  Bytes strip = ReadBytes(output);
  return strip.size() < infoHeaderEnd ? Bytes() : Bytes(strip.begin() + infoHeaderEnd, strip.end());
}

Bytes StackedFrames(const std::vector<BmpShape>& frames) {
  Bytes all;
  for (auto shape = frames.rbegin(); shape != frames.rend(); ++shape) {
    Bytes file = MakeBmp(*shape);
    all.insert(all.end(), file.begin() + PixelOffset(*shape), file.end() - shape->trailing);
  }
  return all;
}

// The cases Stackle's engine shares with Kinetro's, with its row: under a read lease the strip
// takes the frame as it was; a refused frame leaves the previous strip.
INSTANTIATE_TEST_SUITE_P(Stackle, SharedEngine,
                         testing::Values(EngineUnderTest{&stackle, JoinStrip, StripFrames,
                                                         StackedFrames, false, "Error reading file",
                                                         " 24", true}),
                         EngineProgram);

TEST_F(StripEngine, StacksThreeFramesLastFirstIntoTheHeaderOfTheFirst) {
  WriteFrames(7, 3, BmpShape{});  // 4 x 2 at 24 bits: rows of 12 bytes, P = 24
  const Bytes header = {
      'B', 'M', 126, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // bfSize 3 x 24 + 40 + 14
      40, 0, 0, 0, 4, 0, 0, 0, 6, 0, 0, 0,              // width 4, height 3 x 2
      1, 0, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0,              // planes, bits, BI_RGB, biSizeImage 0
      0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Bytes expected = Concat({header, PixelsOf(9, {}), PixelsOf(8, {}), PixelsOf(7, {})});
  recorder.whileShown = [&](const RecordedBox&) {
    // "Done." comes once the strip is whole under its own name.
    EXPECT_EQ(ReadBytes(Output()), expected);
  };
  EXPECT_EQ(Join(3), 1);
  EXPECT_EQ(ReadBytes(Output()), expected);
  EXPECT_EQ(recorder.boxes, std::vector<RecordedBox>{Done()});
}

TEST_F(StripEngine, FilesAreOpenedReadWrittenAndClosedInTheWorkedOrder) {
  WriteFrames(7, 3, BmpShape{});
  std::vector<std::string> calls;
  winport::SetFileTrace(&calls);
  recorder.whileShown = [&calls](const RecordedBox& box) { calls.push_back("box " + box.text); };
  EXPECT_EQ(Join(3), 1);
  winport::SetFileTrace(nullptr);
  // The strip is written under a hidden name beside it, named for this process, which it takes
  // once complete.
  const std::string temporary = ".strip.bmp.part" + std::to_string(getpid());
  std::vector<std::string> expected = {
      "CreateFileA " + temporary, "SetFileAttributesA " + temporary,
      "CreateFileA shot07.bmp", "ReadFile shot07.bmp 54",
      "WriteFile " + temporary + " 14", "WriteFile " + temporary + " 40",
      "CloseHandle shot07.bmp"};
  for (const char* frame : {"shot09.bmp", "shot08.bmp", "shot07.bmp"}) {
    for (const char* call : {"CreateFileA %s", "ReadFile %s 54", "ReadFile %s 24",
                             "WriteFile {temporary} 24", "CloseHandle %s"}) {
      char entry[64];
      snprintf(entry, sizeof entry, call, frame);
      std::string written = entry;
      size_t at = written.find("{temporary}");
      if (at != std::string::npos) written.replace(at, std::strlen("{temporary}"), temporary);
      expected.push_back(written);
    }
  }
  // Its data reach the disk before it takes the output's name.
  expected.push_back("FlushFileBuffers " + temporary);
  expected.push_back("CloseHandle " + temporary);
  expected.push_back("SetFileAttributesA " + temporary);  // hidden while it was written
  expected.push_back("MoveFileExA " + temporary + " strip.bmp");
  expected.push_back("box Done.");
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(NamesIn(dir.Root()),
            (std::vector<std::string>{"shot07.bmp", "shot08.bmp", "shot09.bmp", "strip.bmp"}));
}

TEST_F(StripEngine, ALaterFrameOfAnotherSizeStopsWithTheFrameHeldAndNoStrip) {
  WriteFrames(7, 3, BmpShape{});
  WriteFrames(8, 1, BmpShape{8, 4});
  recorder.whileShown = [this](const RecordedBox&) {
    // While its box is up the frame is still held.
    EXPECT_EQ(CreateFileA(Frame(8).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
  };
  EXPECT_EQ(Join(3), 0);
  EXPECT_EQ(recorder.boxes, std::vector<RecordedBox>{Warning("Invalid image size", Frame(8))});
  EXPECT_FALSE(Exists(Output()));  // a strip whose header claims frames it lacks is no strip
  EXPECT_EQ(NamesIn(dir.Root()),
            (std::vector<std::string>{"shot07.bmp", "shot08.bmp", "shot09.bmp"}));
}

// Each row breaks one run of shot07..shot09 into out/strip.bmp; every row runs with no output
// before it and over a previous strip. Afterwards the output folder holds what it held.
enum class Fault { Frame, MissingFolder, ReadOnlyFolder, FullAtFirstBlock, FullAtLastBlock };

struct FailureCase {
  const char* defect;
  Fault fault;
  int brokenFrame;      // 7 to 9 for Fault::Frame
  Bytes brokenBytes;    // what that frame file holds instead; empty: it is missing
  const char* message;
  bool namesOutput;
  bool overPrevious = false;
};

void PrintTo(const FailureCase& row, std::ostream* out) { *out << row.defect; }

class StripFailures : public StripEngine, public testing::WithParamInterface<FailureCase> {
 protected:
  std::string Folder() const {
    return dir.Path(GetParam().fault == Fault::MissingFolder ? "missing" : "out");
  }
  std::string Target() const { return Folder() + "/strip.bmp"; }
  void BreakFrame(const FailureCase& row) {
    if (row.fault != Fault::Frame) return;
    unlink(Frame(row.brokenFrame).c_str());
    if (!row.brokenBytes.empty()) WriteBytes(Frame(row.brokenFrame), row.brokenBytes);
  }
  // The run, with the file size limited where the row fills the disk: a write past the limit
  // fails as on a full disk.
  int JoinLimited(const FailureCase& row) {
    rlim_t room = row.fault == Fault::FullAtFirstBlock ? 54 + 10
                  : row.fault == Fault::FullAtLastBlock ? 54 + 2 * 24 + 10
                                                         : RLIM_INFINITY;
    return WithFileSizeLimit(room, [&] { return JoinStrip(Frame(7).c_str(), Target().c_str(), 3); });
  }
};

TEST_P(StripFailures, ReportTheFileOnceAndLeaveTheOutputAsItWas) {
  const FailureCase& row = GetParam();
  WriteFrames(7, 3, BmpShape{});
  if (row.fault != Fault::MissingFolder) {
    ASSERT_EQ(mkdir(Folder().c_str(), 0755), 0);
  }
  const Bytes previous = MakeBmp(BmpShape{3, 5});
  if (row.overPrevious) {
    WriteBytes(Target(), previous);
    ASSERT_EQ(chmod(Target().c_str(), 0640), 0);
  }
  BreakFrame(row);
  std::optional<ReadOnlyFolder> locked;
  if (row.fault == Fault::ReadOnlyFolder) {
    locked.emplace(Folder());
    if (!locked->Made()) GTEST_SKIP() << "this file system cannot make a read-only folder";
  }
  std::vector<std::string> names = NamesIn(Folder());
  EXPECT_EQ(JoinLimited(row), 0);
  locked.reset();
  std::string name = row.namesOutput ? Target() : Frame(row.brokenFrame);
  EXPECT_EQ(recorder.boxes, std::vector<RecordedBox>{Warning(row.message, name)});
  EXPECT_EQ(NamesIn(Folder()), names) << "no temporary file stays";
  if (row.overPrevious) {
    EXPECT_EQ(ReadBytes(Target()), previous);
    struct stat status;
    ASSERT_EQ(stat(Target().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
  } else {
    EXPECT_FALSE(Exists(Target()));
  }
}

Bytes WithByte(Bytes bytes, size_t at, uint8_t value) {
  bytes[at] = value;
  return bytes;
}

const Bytes goodFrame = MakeBmp(BmpShape{});

// Every row as it is, and again over a previous strip where one can be.
std::vector<FailureCase> WithAndWithoutPrevious(std::vector<FailureCase> rows) {
  std::vector<FailureCase> all;
  for (const FailureCase& row : rows) {
    all.push_back(row);
    if (row.fault == Fault::MissingFolder) continue;
    FailureCase over = row;
    over.overPrevious = true;
    all.push_back(over);
  }
  return all;
}

BmpShape EightBitsWith(size_t entries) {
  BmpShape shape{4, 2, 8};
  shape.palette.assign(entries, 0x102030);
  return shape;
}

INSTANTIATE_TEST_SUITE_P(
    EveryFailure, StripFailures,
    testing::ValuesIn(WithAndWithoutPrevious({
        FailureCase{"output_in_missing_folder", Fault::MissingFolder, 0, {},
                    "Can't create output file", true},
        FailureCase{"output_folder_read_only", Fault::ReadOnlyFolder, 0, {},
                    "Can't create output file", true},
        FailureCase{"first_frame_missing", Fault::Frame, 7, {}, "Can't open input file", false},
        FailureCase{"file_header_cut", Fault::Frame, 7, Cut(goodFrame, 10),
                    "Error reading file header", false},
        FailureCase{"not_bm", Fault::Frame, 7, WithByte(goodFrame, 0, 'X'), "Invalid file header",
                    false},
        FailureCase{"info_header_cut", Fault::Frame, 7, Cut(goodFrame, 30),
                    "Error reading info header", false},
        FailureCase{"middle_frame_missing", Fault::Frame, 8, {}, "Can't open input file", false},
        FailureCase{"last_frame_cut_in_its_pixels", Fault::Frame, 9, Cut(goodFrame, 70),
                    "Error reading file", false},
        FailureCase{"middle_frame_cut_in_its_pixels", Fault::Frame, 8, Cut(goodFrame, 77),
                    "Error reading file", false},
        // The first frame is copied last: a short one is found after the others are written.
        FailureCase{"first_frame_cut_in_its_pixels", Fault::Frame, 7, Cut(goodFrame, 70),
                    "Error reading file", false},
        FailureCase{"middle_frame_not_a_bitmap", Fault::Frame, 8, Bytes(200, 'x'),
                    "Invalid file header", false},
        FailureCase{"middle_frame_larger", Fault::Frame, 8, MakeBmp(BmpShape{8, 4}),
                    "Invalid image size", false},
        FailureCase{"middle_frame_other_depth", Fault::Frame, 8, MakeBmp(EightBitsWith(256)),
                    "Invalid image size", false},
        FailureCase{"later_frame_upside_down", Fault::Frame, 8, MakeBmp(BmpShape{4, -2}),
                    "Invalid image size", false},
        FailureCase{"disk_full_at_the_first_block", Fault::FullAtFirstBlock, 0, {},
                    "Error writing file", true},
        FailureCase{"disk_full_at_the_last_block", Fault::FullAtLastBlock, 0, {},
                    "Error writing file", true},
    })),
    [](const testing::TestParamInfo<FailureCase>& info) {
      return std::string(info.param.defect) + (info.param.overPrevious ? "_over_previous" : "");
    });

// A full device of the test's own, written in place: the header is the first write to fail.
TEST_F(StripEngine, AHeaderThatCannotBeWrittenIsReportedWithTheOutput) {
  const std::string full = MakeDeviceNode(dir, "full", 1, 7);
  if (full.empty()) GTEST_SKIP() << "no device node can be made here (needs root)";
  WriteFrames(7, 2, BmpShape{});
  EXPECT_EQ(JoinStrip(Frame(7).c_str(), full.c_str(), 2), 0);
  EXPECT_EQ(recorder.boxes, std::vector<RecordedBox>{Warning("Error writing header", full)});
  struct stat status;
  ASSERT_EQ(lstat(full.c_str(), &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode)) << "the device was replaced";
}

// The output name is checked as creating it would check it: a folder of that name, or a file
// another program holds, refuses the run before any frame is read, and nothing is left behind.
TEST_F(StripEngine, AnOutputThatCannotBeWrittenIsRefusedBeforeAnyFrame) {
  WriteFrames(7, 2, BmpShape{});
  ASSERT_EQ(mkdir(dir.Path("folder.bmp").c_str(), 0755), 0);
  WriteBytes(dir.Path("held.bmp"), Bytes(10, 'h'));
  HANDLE holder = CreateFileA(dir.Path("held.bmp").c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  std::vector<std::string> names = NamesIn(dir.Root());
  std::vector<std::string> calls;
  winport::SetFileTrace(&calls);
  for (const char* output : {"folder.bmp", "held.bmp"}) {
    SCOPED_TRACE(output);
    recorder.boxes.clear();
    EXPECT_EQ(JoinStrip(Frame(7).c_str(), dir.Path(output).c_str(), 2), 0);
    EXPECT_EQ(recorder.boxes,
              std::vector<RecordedBox>{Warning("Can't create output file", dir.Path(output))});
  }
  winport::SetFileTrace(nullptr);
  CloseHandle(holder);
  for (const std::string& call : calls) {
    EXPECT_EQ(call.find("shot"), std::string::npos) << "a frame was read: " << call;
  }
  EXPECT_EQ(NamesIn(dir.Root()), names);
  EXPECT_EQ(ReadBytes(dir.Path("held.bmp")), Bytes(10, 'h'));
}

TEST_F(StripEngine, AnOutputThatIsOneOfTheFramesIsRefusedBeforeAnythingIsTouched) {
  WriteFrames(7, 3, BmpShape{});
  ASSERT_EQ(link(Frame(9).c_str(), dir.Path("hardlink.bmp").c_str()), 0);
  ASSERT_EQ(symlink("shot08.bmp", dir.Path("symlink.bmp").c_str()), 0);
  const Bytes before[3] = {ReadBytes(Frame(7)), ReadBytes(Frame(8)), ReadBytes(Frame(9))};
  for (const std::string& output :
       {Frame(7), Frame(9), dir.Root() + "/./shot08.bmp", dir.Path("hardlink.bmp"),
        dir.Path("symlink.bmp")}) {
    recorder.boxes.clear();
    EXPECT_EQ(JoinStrip(Frame(7).c_str(), output.c_str(), 3), 0);
    EXPECT_EQ(recorder.boxes,
              std::vector<RecordedBox>{Warning("Can't create output file", output)});
    for (int number = 7; number <= 9; ++number) {
      EXPECT_EQ(ReadBytes(Frame(number)), before[number - 7]) << output;
    }
  }
  // Beyond the run's frames the name is free.
  EXPECT_EQ(JoinStrip(Frame(7).c_str(), Frame(9).c_str(), 2), 1);
}

// A first name without digits is read for the header but is none of the numbered frames
// (shot.bmp gives sho0.bmp, sho1.bmp): as the output it would be emptied before it is read.
TEST_F(StripEngine, AnOutputThatIsTheFirstNameItselfIsRefused) {
  const std::string first = dir.Path("shot.bmp");
  WriteBytes(first, MakeBmp(BmpShape{}));
  for (int number = 0; number < 2; ++number) {
    WriteBytes(dir.Path("sho" + std::to_string(number) + ".bmp"), MakeBmp(BmpShape{}));
  }
  const Bytes before = ReadBytes(first);
  EXPECT_EQ(JoinStrip(first.c_str(), first.c_str(), 2), 0);
  EXPECT_EQ(recorder.boxes, std::vector<RecordedBox>{Warning("Can't create output file", first)});
  EXPECT_EQ(ReadBytes(first), before);
}

// A frame's layout, by name: a table's row.
struct ShapeCase {
  const char* name;
  BmpShape shape;
};

void PrintTo(const ShapeCase& row, std::ostream* out) { *out << row.name; }

std::string ShapeName(const testing::TestParamInfo<ShapeCase>& info) { return info.param.name; }

class StripLayouts : public StripEngine, public testing::WithParamInterface<ShapeCase> {};

TEST_P(StripLayouts, LongerHeadersAndColourTablesTravelWithTheStrip) {
  const BmpShape& shape = GetParam().shape;
  WriteFrames(7, 3, shape);
  ASSERT_EQ(Join(3), 1);
  Bytes first = MakeBmp([&] { BmpShape s = shape; s.seed = 7 * 16; return s; }());
  DWORD offBits = PixelOffset(shape);
  Bytes strip = ReadBytes(Output());
  DWORD pixelBytes = StrideOf(shape.width, shape.bitCount) * shape.height;
  ASSERT_EQ(strip.size(), offBits + 3 * pixelBytes);
  EXPECT_EQ(Get32(strip, bfSizeAt), strip.size());
  EXPECT_EQ(static_cast<LONG>(Get32(strip, biHeightAt)), 3 * shape.height);
  // Everything after biSizeImage comes from the first frame.
  EXPECT_EQ(Bytes(strip.begin() + biXPelsPerMeterAt, strip.begin() + offBits),
            Bytes(first.begin() + biXPelsPerMeterAt, first.begin() + offBits));
  EXPECT_EQ(Bytes(strip.begin() + offBits, strip.end()),
            Concat({PixelsOf(9, shape), PixelsOf(8, shape), PixelsOf(7, shape)}));
}

BmpShape Gray256() {
  BmpShape shape{5, 3, 8};
  for (uint32_t entry = 0; entry < 256; ++entry) shape.palette.push_back(entry * 0x010101);
  return shape;
}

BmpShape Gapped() {
  BmpShape shape{4, 2, 24};
  shape.gap = 6;
  return shape;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, StripLayouts,
    testing::Values(
        ShapeCase{"palettized", Gray256()},
        ShapeCase{"v5", BmpShape{3, 2, 32, BI_BITFIELDS, 124, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}}},
        ShapeCase{"gapped", Gapped()},
        ShapeCase{"masks_after", BmpShape{2, 2, 16, BI_BITFIELDS, 40, {0xF800, 0x07E0, 0x001F}}}),
    ShapeName);

TEST_F(StripEngine, TopDownFramesStackFirstToLastSoTheFirstStaysOnTop) {
  BmpShape topDown{4, -2};
  WriteFrames(7, 3, topDown);
  ASSERT_EQ(Join(3), 1);
  Bytes strip = ReadBytes(Output());
  EXPECT_EQ(static_cast<LONG>(Get32(strip, biHeightAt)), -6);  // top row first
  EXPECT_EQ(Bytes(strip.begin() + infoHeaderEnd, strip.end()),
            Concat({PixelsOf(7, topDown), PixelsOf(8, topDown), PixelsOf(9, topDown)}));
}

TEST_F(StripEngine, FramesWithOtherPixelsOfTheSameSizeAreRefused) {
  BmpShape gray{4, 2, 8};
  for (uint32_t entry = 0; entry < 16; ++entry) gray.palette.push_back(entry * 0x111111);
  BmpShape otherColours = gray;
  otherColours.palette[3] = 0xFF0000;
  BmpShape masks565{4, 2, 16, BI_BITFIELDS, 40, {0xF800, 0x07E0, 0x001F}};
  BmpShape masks555 = masks565;
  masks555.masks = {0x7C00, 0x03E0, 0x001F};
  // A 56-byte header holds an alpha mask after the colour masks.
  BmpShape noAlpha{4, 2, 32, BI_BITFIELDS, 56, {0xFF0000, 0xFF00, 0xFF, 0}};
  BmpShape alpha = noAlpha;
  alpha.masks[3] = 0xFF000000;
  struct Case {
    const char* name;
    BmpShape first, later;
  } cases[] = {
      {"other_depth", BmpShape{}, BmpShape{4, 2, 32}},  // same size
      {"other_colour_table", gray, otherColours},       // same depth
      {"other_masks", masks565, masks555},              // same depth
      {"bi_rgb_against_bit_fields", BmpShape{4, 2, 16}, masks555},
      {"other_alpha_mask", noAlpha, alpha},  // same colour masks
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    recorder.boxes.clear();
    WriteFrames(7, 3, row.first);
    WriteFrames(8, 1, row.later);
    EXPECT_EQ(Join(3), 0);
    EXPECT_EQ(recorder.boxes, std::vector<RecordedBox>{Warning("Invalid image size", Frame(8))});
  }
}

// After a failed run the temporary is deleted once it is closed: Windows deletes no open file,
// where Linux would delete it and say nothing.
TEST_F(StripEngine, AFailedRunClosesItsTemporaryBeforeDeletingIt) {
  WriteFrames(7, 2, BmpShape{});
  std::vector<std::string> trace;
  winport::SetFileTrace(&trace);
  EXPECT_EQ(Join(3), 0);  // shot09.bmp is missing
  winport::SetFileTrace(nullptr);
  const std::string temporary = ".strip.bmp.part" + std::to_string(getpid());
  auto deleted = std::find(trace.begin(), trace.end(), "DeleteFileA " + temporary);
  ASSERT_NE(deleted, trace.end()) << testing::PrintToString(trace);
  auto closed = std::find(trace.begin(), trace.end(), "CloseHandle " + temporary);
  EXPECT_LT(closed, deleted) << testing::PrintToString(trace);
  EXPECT_FALSE(Exists(dir.Path(temporary)));
}

class UnstackableHeaders : public StripEngine, public testing::WithParamInterface<ShapeCase> {};

TEST_P(UnstackableHeaders, AreInvalid) {
  WriteFrames(7, 2, GetParam().shape);
  EXPECT_EQ(Join(2), 0);
  EXPECT_EQ(recorder.boxes, std::vector<RecordedBox>{Warning("Invalid file header", Frame(7))});
  EXPECT_FALSE(Exists(Output()));  // refused before the output is made: not even an empty file
}

BmpShape Rle8() {
  BmpShape shape{4, 2, 8, BI_RLE8};
  shape.palette = {0, 0xFFFFFF};
  return shape;
}

BmpShape Core() {
  BmpShape shape{4, 4, 24};  // tall enough for a 40-byte reading to find 40 bytes to read
  shape.infoSize = 12;       // OS/2 1.x: 16-bit sizes a 40-byte reading gets wrong
  return shape;
}

BmpShape OffBitsPastSize() {
  BmpShape shape{};
  shape.bfSizeDelta = -30;  // bfOffBits 54 beyond bfSize 48: P would wrap
  return shape;
}

INSTANTIATE_TEST_SUITE_P(
    ThatCannotBeStackedByCopying, UnstackableHeaders,
    testing::Values(ShapeCase{"rle8", Rle8()}, ShapeCase{"core", Core()},
                    ShapeCase{"off_bits_past_size", OffBitsPastSize()},
                    ShapeCase{"depth7", BmpShape{4, 2, 7}}),
    ShapeName);

struct HeaderCase {
  const char* defect;
  Bytes frame;
  bool accepted;
};

void PrintTo(const HeaderCase& row, std::ostream* out) { *out << row.defect; }

class FirstFrameHeaders : public StripEngine, public testing::WithParamInterface<HeaderCase> {};

// Headers no reader accepts are refused before the strip header is written; the neighbours
// that readers do take still stack.
TEST_P(FirstFrameHeaders, AreRefusedBeforeTheStripHeaderUnlessReadersTakeThem) {
  const HeaderCase& row = GetParam();
  WriteBytes(Frame(7), row.frame);
  WriteBytes(Frame(8), row.frame);
  EXPECT_EQ(Join(2), row.accepted ? 1 : 0);
  if (row.accepted) {
    EXPECT_EQ(recorder.boxes, std::vector<RecordedBox>{Done()});
  } else {
    EXPECT_EQ(recorder.boxes, std::vector<RecordedBox>{Warning("Invalid file header", Frame(7))});
    EXPECT_FALSE(Exists(Output()));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, FirstFrameHeaders,
    testing::Values(
        HeaderCase{"planes_30000", With16(goodFrame, biPlanesAt, 30000), false},
        HeaderCase{"planes_0", With16(goodFrame, biPlanesAt, 0), false},
        HeaderCase{"header_size_66", MakeBmp(BmpShape{4, 2, 24, BI_RGB, 66}), false},
        HeaderCase{"header_size_41", MakeBmp(BmpShape{4, 2, 24, BI_RGB, 41}), false},
        HeaderCase{"header_size_64_of_os2", MakeBmp(BmpShape{4, 2, 24, BI_RGB, 64}), true},
        HeaderCase{"colours_305_million",
                   With32(MakeBmp(EightBitsWith(256)), biClrUsedAt, 305000000), false},
        HeaderCase{"one_colour_more_than_fits",
                   With32(MakeBmp(EightBitsWith(16)), biClrUsedAt, 17), false},
        HeaderCase{"colours_filling_the_room", MakeBmp(EightBitsWith(16)), true},
        // 300 entries fit before the pixels: a table longer than the depth needs is harmless.
        HeaderCase{"oversized_table_that_fits", MakeBmp(EightBitsWith(300)), true},
        HeaderCase{"true_colour_declaring_colours_it_lacks",
                   With32(goodFrame, biClrUsedAt, 1), false}),
    [](const testing::TestParamInfo<HeaderCase>& info) { return info.param.defect; });

TEST_F(StripEngine, SizesBeyondTheHeaderFieldsStopBeforeAnyPixel) {
  struct Case {
    BmpShape shape;
    DWORD claimedSize;  // bfSize as the file claims it; the file itself stays small
    int count;
    const char* message;
  } cases[] = {
      {BmpShape{4, 2}, 54 + 23, 3, "Invalid image size"},                 // P short of the rows
      {BmpShape{1, 30000000}, 54 + 120000000, 99, "Invalid image size"},  // strip height > 2^31
      {BmpShape{10000, 2000, 32}, 54 + 80000000, 99, "Invalid image size"},  // bfSize > 2^32
      {BmpShape{10000, 10000}, 54 + 300000000, 2, "Error reading file"},  // claims 300 MB
      {BmpShape{0, 2}, 54, 2, "Invalid image size"},
      {BmpShape{4, 0}, 54, 2, "Invalid image size"},
      {BmpShape{-4, 2}, 54 + 24, 2, "Invalid image size"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(testing::Message() << row.shape.width << " x " << row.shape.height << " at "
                                    << row.shape.bitCount << " bits, bfSize " << row.claimedSize);
    recorder.boxes.clear();
    Bytes frame = Cut(MakeBmp(BmpShape{}), infoHeaderEnd);
    Set32(frame, bfSizeAt, row.claimedSize);
    Set32(frame, biWidthAt, static_cast<uint32_t>(row.shape.width));
    Set32(frame, biHeightAt, static_cast<uint32_t>(row.shape.height));
    Set16(frame, biBitCountAt, row.shape.bitCount);
    frame.resize(infoHeaderEnd + 64, 0);
    WriteBytes(Frame(7), frame);
    EXPECT_EQ(Join(row.count), 0);
    EXPECT_EQ(recorder.boxes, std::vector<RecordedBox>{Warning(row.message, Frame(7))});
    EXPECT_FALSE(Exists(Output()));
  }
}

TEST_F(StripEngine, EachFrameGivesItsRowsAndNothingAfterThem) {
  BmpShape padded{};
  padded.trailing = 2;  // some writers pad the file; the padding is no part of the picture
  WriteFrames(7, 2, padded);
  WriteFrames(8, 1, BmpShape{});
  ASSERT_EQ(Join(2), 1);
  Bytes strip = ReadBytes(Output());
  EXPECT_EQ(strip.size(), infoHeaderEnd + 2 * 24);
  EXPECT_EQ(Get32(strip, bfSizeAt), infoHeaderEnd + 2 * 24);
  EXPECT_EQ(Bytes(strip.begin() + infoHeaderEnd, strip.end()),
            Concat({PixelsOf(8, BmpShape{}), PixelsOf(7, padded)}));
}

TEST_F(StripEngine, AFirstNameWithoutDigitsTakesTheHeaderFromItAndTheFramesFromTheCount) {
  WriteBytes(dir.Path("shot.bmp"), MakeBmp(BmpShape{}));
  for (int number = 0; number < 3; ++number) {
    BmpShape shape{};
    shape.seed = static_cast<uint8_t>(100 + number);
    WriteBytes(dir.Path("sho" + std::to_string(number) + ".bmp"), MakeBmp(shape));
  }
  ASSERT_EQ(JoinStrip(dir.Path("shot.bmp").c_str(), Output().c_str(), 3), 1);
  Bytes strip = ReadBytes(Output());
  ASSERT_EQ(strip.size(), 126u);
  EXPECT_EQ(strip[infoHeaderEnd], 102);  // sho2.bmp first, sho0.bmp last
  EXPECT_EQ(strip[infoHeaderEnd + 2 * 24], 100);
}

// Real files behind an output name of more than 767 characters, which Linux could create; a
// first name as long is in the shared cases.
TEST_F(StripEngine, AnOutputNameLongerThanAFrameNameCannotBeCreated) {
  const std::string longOutput = FolderPastAFrameName(dir) + "/strip.bmp";
  WriteFrames(7, 2, BmpShape{});
  EXPECT_EQ(JoinStrip(Frame(7).c_str(), longOutput.c_str(), 2), 0);
  EXPECT_EQ(recorder.boxes,
            std::vector<RecordedBox>{Warning("Can't create output file", longOutput)});
  EXPECT_FALSE(Exists(longOutput));
}

TEST_F(StripEngine, TwoFramesAreTheSmallestStrip) {
  WriteFrames(7, 2, BmpShape{});
  ASSERT_EQ(Join(2), 1);
  Bytes strip = ReadBytes(Output());
  ASSERT_EQ(strip.size(), infoHeaderEnd + 48);
  EXPECT_EQ(Get32(strip, bfSizeAt), 102u);
  EXPECT_EQ(Get32(strip, biHeightAt), 4u);  // two frames of 2 rows
  EXPECT_EQ(Bytes(strip.begin() + infoHeaderEnd, strip.end()),
            Concat({PixelsOf(8, {}), PixelsOf(7, {})}));
}

}  // namespace

namespace {

// An ICC profile's bytes as a fixture: what they hold is no concern of the strip's.
Bytes ProfileOf(size_t size) {
  Bytes profile(size);
  for (size_t at = 0; at < size; ++at) profile[at] = static_cast<uint8_t>(0xC0 + at * 7);
  return profile;
}

BmpShape WithProfile(BmpShape shape, DWORD type, Bytes profile, bool beforePixels) {
  shape.csType = type;
  shape.profile = std::move(profile);
  shape.profileBeforePixels = beforePixels;
  return shape;
}

const BmpShape v5Rgb24{3, 2, 24, BI_RGB, 124};
const Bytes linkedName = {'C', ':', '\\', 's', 'R', 'G', 'B', '.', 'i', 'c', 'c', 0};

struct ProfileCase {
  const char* writer;
  BmpShape first;  // the frames after it are the same without a profile
};

void PrintTo(const ProfileCase& row, std::ostream* out) { *out << row.writer; }

class StripProfiles : public StripEngine, public testing::WithParamInterface<ProfileCase> {};

// The strip carries the first frame's profile once, where bV5ProfileData says and bfSize counts.
TEST_P(StripProfiles, TheFirstFramesProfileEndsUpWhereTheStripHeaderPointsAndNowhereElse) {
  const ProfileCase& row = GetParam();
  BmpShape plain = row.first;
  plain.csType = 0;
  plain.profile.clear();
  WriteFrames(8, 2, plain);
  WriteFrames(7, 1, row.first);
  ASSERT_EQ(Join(3), 1);
  Bytes strip = ReadBytes(Output());
  DWORD rows = row.first.height < 0 ? -row.first.height : row.first.height;
  DWORD pixelBytes = StrideOf(row.first.width, row.first.bitCount) * rows;
  DWORD offBits = Get32(strip, bfOffBitsAt);
  EXPECT_EQ(offBits, PixelOffset(row.first));
  DWORD before = row.first.profileBeforePixels ? 0 : static_cast<DWORD>(row.first.profile.size());
  ASSERT_EQ(strip.size(), offBits + 3 * pixelBytes + before);
  EXPECT_EQ(Get32(strip, bfSizeAt), strip.size());
  EXPECT_EQ(Get32(strip, bV5CSTypeAt), row.first.csType);
  ASSERT_EQ(Get32(strip, bV5ProfileSizeAt), row.first.profile.size());
  size_t profileAt = infoHeaderAt + Get32(strip, bV5ProfileDataAt);
  ASSERT_LE(profileAt + row.first.profile.size(), strip.size());
  EXPECT_EQ(Bytes(strip.begin() + profileAt, strip.begin() + profileAt + row.first.profile.size()),
            row.first.profile);
  Bytes first = MakeBmp([&] { BmpShape s = row.first; s.seed = 7 * 16; return s; }());
  Bytes firstPixels(first.begin() + offBits, first.begin() + offBits + pixelBytes);
  Bytes stacked = row.first.height < 0
                      ? Concat({firstPixels, PixelsOf(8, plain), PixelsOf(9, plain)})
                      : Concat({PixelsOf(9, plain), PixelsOf(8, plain), firstPixels});
  EXPECT_EQ(Bytes(strip.begin() + offBits, strip.begin() + offBits + 3 * pixelBytes), stacked);
}

BmpShape TopDown(BmpShape shape) {
  shape.height = -shape.height;
  return shape;
}

BmpShape Trailing(BmpShape shape, DWORD bytes) {
  shape.trailing = bytes;
  return shape;
}

INSTANTIATE_TEST_SUITE_P(
    Writers, StripProfiles,
    testing::Values(
        // ImageMagick writes the profile of a picture that has one after the pixels.
        ProfileCase{"embedded_after_pixels",
                    WithProfile(v5Rgb24, profileEmbedded, ProfileOf(560), false)},
        ProfileCase{"embedded_after_top_down_pixels",
                    WithProfile(TopDown(v5Rgb24), profileEmbedded, ProfileOf(560), false)},
        ProfileCase{"embedded_after_pixels_and_padding",
                    WithProfile(Trailing(v5Rgb24, 6), profileEmbedded, ProfileOf(132), false)},
        ProfileCase{"linked_after_pixels",
                    WithProfile(v5Rgb24, profileLinked, linkedName, false)},
        ProfileCase{"embedded_before_pixels",
                    WithProfile(v5Rgb24, profileEmbedded, ProfileOf(560), true)},
        ProfileCase{"linked_before_pixels",
                    WithProfile(v5Rgb24, profileLinked, linkedName, true)}),
    [](const testing::TestParamInfo<ProfileCase>& info) { return info.param.writer; });

// A profile the first frame declares past its end cannot be carried: the frame is cut short.
TEST_F(StripEngine, AProfileBeyondTheFirstFramesEndIsAFrameCutShort) {
  Bytes frame = MakeBmp(WithProfile(v5Rgb24, profileEmbedded, ProfileOf(560), false));
  frame.resize(frame.size() - 1);
  WriteBytes(Frame(7), frame);
  WriteFrames(8, 1, v5Rgb24);
  EXPECT_EQ(Join(2), 0);
  EXPECT_EQ(recorder.boxes, std::vector<RecordedBox>{Warning("Error reading file", Frame(7))});
  EXPECT_FALSE(Exists(Output()));
}

}  // namespace

namespace {

class StripHeaderKinds : public StripEngine, public testing::WithParamInterface<HeaderKindCase> {};

TEST_P(StripHeaderKinds, StackTheKindsOfTheOneTableButTheCoreHeader) {
  const HeaderKindCase& row = GetParam();
  WriteBytes(Frame(7), HeaderKindFrame(row, 1));
  WriteBytes(Frame(8), HeaderKindFrame(row, 2));
  EXPECT_EQ(Join(2), row.stackle ? 1 : 0);
  EXPECT_EQ(recorder.boxes, std::vector<RecordedBox>{row.stackle
                                                         ? Done()
                                                         : Warning("Invalid file header", Frame(7))});
}

INSTANTIATE_TEST_SUITE_P(Sizes, StripHeaderKinds, testing::ValuesIn(HeaderKindCases()),
                         HeaderKindCaseName);

}  // namespace
