// The Windows programs' command lines under Wine against the Linux build's. Each case lays its
// frames once and copies them into two folders; the Linux program runs headless in one, the
// exe under Wine in the other. The box must read alike (Wine's trace of the MessageBoxA call,
// put in the form the Linux build writes to standard error), and both folders must end alike:
// the same files, strips byte for byte, movies frame for frame as ffmpeg decodes them, and the
// frames as they were laid.
#include "wine_session.h"

#include "support/ffmpeg_oracle.h"
#include "support/process.h"
#include "support/header_kind_cases.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

using Files = std::map<std::string, Bytes>;

// Every file under folder, by its name relative to it.
Files FilesIn(const std::string& folder) {
  Files files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      files[std::filesystem::relative(entry.path(), folder).string()] =
          ReadBytes(entry.path().string());
    }
  }
  return files;
}

std::string FrameName(const std::string& stem, int number) {
  return stem + (number < 10 ? "0" : "") + std::to_string(number) + ".bmp";
}

// Distinct frames of one shape: only their pixel bytes differ.
void LayFrames(const std::string& folder, BmpShape shape, int count,
               const std::string& stem = "shot") {
  for (int number = 0; number < count; ++number) {
    shape.seed = static_cast<uint8_t>(37 * number + 5);
    WriteBytes(folder + "/" + FrameName(stem, number), MakeBmp(shape));
  }
}

std::vector<uint32_t> GreyRamp() {
  std::vector<uint32_t> palette;
  for (uint32_t index = 0; index < 256; ++index) palette.push_back(index * 0x010101 ^ 0x3050);
  return palette;
}

const BmpShape rgb24{5, 3, 24};  // 5 pixels: rows padded from 15 bytes to 16
const BmpShape palette8{7, 3, 8, BI_RGB, 40, {}, GreyRamp()};
const BmpShape topDown{5, -3, 24};

void LayRgb24(const std::string& folder) { LayFrames(folder, rgb24, 4); }
void LayPalette8(const std::string& folder) { LayFrames(folder, palette8, 4); }
void LayTopDown(const std::string& folder) { LayFrames(folder, topDown, 4); }
void LayWithBlanks(const std::string& folder) { LayFrames(folder, rgb24, 2, "my shot"); }

// Names outside every ANSI code page but UTF-8, which the manifest makes the exes' code page.
void LayCyrillic(const std::string& folder) { LayFrames(folder, rgb24, 3, "кадр"); }

// ImageMagick writes BMPs with the 124-byte V5 header.
void LayV5ByConvert(const std::string& folder) {
  for (int number = 0; number < 3; ++number) {
    ProcessResult made =
        RunProgram(IMAGEMAGICK_CONVERT, {"-seed", std::to_string(number + 1), "-size", "9x5",
                                         "plasma:", "BMP:" + FrameName("shot", number)},
                   folder);
    ASSERT_EQ(made.exitStatus, 0) << IMAGEMAGICK_CONVERT << made.standardError;
  }
  ASSERT_EQ(ReadBytes(folder + "/shot00.bmp").at(14), 124);
}

// ImageMagick's 32-bit V5 frames with alpha: bit fields, the alpha byte at half.
void LayArgb32ByConvert(const std::string& folder) {
  for (int number = 0; number < 3; ++number) {
    ProcessResult made = RunProgram(
        IMAGEMAGICK_CONVERT,
        {"-seed", std::to_string(number + 1), "-size", "9x5", "plasma:", "-alpha", "set",
         "-channel", "A", "-evaluate", "set", "50%", "+channel", "BMP:" + FrameName("shot", number)},
        folder);
    ASSERT_EQ(made.exitStatus, 0) << IMAGEMAGICK_CONVERT << made.standardError;
  }
}

// 32-bit frames without bit fields whose fourth bytes are not 0.
void LayRgb32(const std::string& folder) { LayFrames(folder, BmpShape{5, 3, 32}, 3); }

// Paths past 260 characters whose names, as the programs are given them, are not: Windows'
// limit on an ANSI call's name. 120 + 1 + 126 characters, so that a frame's relative name is 258.
// An output's name is 253 characters, in the first folder: its temporary's name beside it is cut
// to stay within the limit.
const std::string deepFolder = std::string(120, 'd') + "/" + std::string(126, 'e');
const std::string deepFrame = deepFolder + "/shot00.bmp";
std::string DeepOutput(const char* extension) {
  return std::string(120, 'd') + "/" + std::string(128, 'o') + extension;
}

void LayDeepFolder(const std::string& folder) {
  std::filesystem::create_directories(folder + "/" + deepFolder);
  ASSERT_GT(folder.size() + 1 + deepFrame.size(), 300u) << "the absolute path is not long";
}

void LayFramesDeep(const std::string& folder) {
  LayDeepFolder(folder);
  LayFrames(folder + "/" + deepFolder, rgb24, 3);
}

void LayFramesBesideADeepFolder(const std::string& folder) {
  LayDeepFolder(folder);
  LayFrames(folder, rgb24, 3);
}

void LayThirdMissing(const std::string& folder) { LayFrames(folder, rgb24, 2); }

void LaySecondWider(const std::string& folder) {
  LayFrames(folder, rgb24, 4);
  WriteBytes(folder + "/shot01.bmp", MakeBmp(BmpShape{6, 3, 24}));
}

void LayThirdWider(const std::string& folder) {
  LayFrames(folder, rgb24, 4);
  WriteBytes(folder + "/shot02.bmp", MakeBmp(BmpShape{6, 3, 24}));
}

void LayFirstNotABitmap(const std::string& folder) {
  LayFrames(folder, rgb24, 4);
  WriteBytes(folder + "/shot00.bmp", Bytes(200, 'x'));
}

// The frames with their second cut short of its rows: Wine's loader fills what is missing.
void LaySecondCut(const std::string& folder) {
  LayFrames(folder, rgb24, 4);
  Bytes cut = ReadBytes(folder + "/shot01.bmp");
  cut.resize(cut.size() - 20);
  WriteBytes(folder + "/shot01.bmp", cut);
}

// An output of an earlier run beside the frames: a failed run must leave it as it was.
void LayPreviousOutputs(const std::string& folder) {
  WriteBytes(folder + "/strip.bmp", MakeBmp(BmpShape{3, 9, 24}));
  WriteBytes(folder + "/movie.avi", Bytes(5000, 'm'));
}

void LayThirdMissingOverPrevious(const std::string& folder) {
  LayThirdMissing(folder);
  LayPreviousOutputs(folder);
}

void LayFirstCutOverPrevious(const std::string& folder) {
  LayRgb24(folder);
  Bytes cut = ReadBytes(folder + "/shot00.bmp");
  cut.resize(cut.size() - 20);
  WriteBytes(folder + "/shot00.bmp", cut);
  LayPreviousOutputs(folder);
}

void LayRgb24OverPrevious(const std::string& folder) {
  LayRgb24(folder);
  LayPreviousOutputs(folder);
}

// The frames are as laid on both builds, and the builds left the same further files.
void ExpectLaidFramesAndSameOutputs(const Files& laid, const std::string& linuxFolder,
                                    const std::string& wineFolder, bool moviesByFrames) {
  Files linux = FilesIn(linuxFolder), wine = FilesIn(wineFolder);
  for (const auto& [name, bytes] : laid) {
    EXPECT_EQ(linux[name], bytes) << name << " changed on Linux";
    EXPECT_EQ(wine[name], bytes) << name << " changed under Wine";
  }
  for (const auto& [name, bytes] : linux) {
    ASSERT_EQ(wine.count(name), 1u) << name << " was made on Linux only";
    if (laid.count(name) != 0) continue;
    if (moviesByFrames) {
      ExpectSameMovie(linuxFolder + "/" + name, wineFolder + "/" + name);
    } else {
      EXPECT_EQ(wine[name], bytes) << name << " differs from the Linux build's";
    }
  }
  for (const auto& [name, bytes] : wine) {
    EXPECT_EQ(linux.count(name), 1u) << name << " was made under Wine only";
  }
}

struct CommandLineCase {
  const char* name;
  void (*lay)(const std::string& folder);
  std::vector<std::string> arguments;
  std::string box;  // as the Linux build writes it: says what the case is about
};

void PrintTo(const CommandLineCase& row, std::ostream* out) { *out << row.name; }

class WineCommandLine : public testing::TestWithParam<CommandLineCase> {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(dir.Path("laid"));
    GetParam().lay(dir.Path("laid"));
    laid = FilesIn(dir.Path("laid"));
    for (const char* build : {"linux", "wine"}) {
      std::filesystem::copy(dir.Path("laid"), dir.Path(build),
                            std::filesystem::copy_options::recursive);
    }
  }

  // Runs the case on both builds; the boxes must agree.
  void RunBoth(const std::string& program) {
    const CommandLineCase& row = GetParam();
    ProcessResult linux = RunProgram(program, row.arguments, dir.Path("linux"));
    EXPECT_EQ(linux.exitStatus, 0);
    EXPECT_EQ(linux.standardError, row.box);
    WineOutcome wine = RunCommandLineUnderWine(program, row.arguments, dir.Path("wine"),
                                               program + "_" + row.name);
    EXPECT_TRUE(wine.ended) << "it did not end by itself once its box was dismissed";
    std::string name = program;
    name[0] = static_cast<char>(std::toupper(name[0]));
    EXPECT_EQ(wine.titles, std::vector<std::string>{name});
    ASSERT_EQ(wine.boxes.size(), 1u);
    EXPECT_EQ(wine.boxes[0].owner, 0u) << "a command line has no window to own its box";
    EXPECT_EQ(wine.boxes[0].answer, IDOK);
    EXPECT_EQ(HeadlessForm(wine.boxes[0]), linux.standardError);
  }

  void ExpectFramesUnchangedAndSameOutputs(bool moviesByFrames) {
    ExpectLaidFramesAndSameOutputs(laid, dir.Path("linux"), dir.Path("wine"), moviesByFrames);
  }

  TempDir dir;
  Files laid;
};

const std::string stripSyntax =
    "Stackle: warning: Syntax:\n   STACKLE <frames> <infile> <outfile>\n";
const std::string stripRange = "Stackle: warning: Invalid frame count (valid range: 2..99)\n";
const std::string stripDone = "Stackle: Done.\n";

class WineStackle : public WineCommandLine {};

TEST_P(WineStackle, BoxAndFolderAsOnLinux) {
  RunBoth("stackle");
  ExpectFramesUnchangedAndSameOutputs(false);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WineStackle,
    testing::Values(
        CommandLineCase{"rgb24", LayRgb24, {"3", "shot00.bmp", "strip.bmp"}, stripDone},
        CommandLineCase{"palette8", LayPalette8, {"4", "shot00.bmp", "strip.bmp"}, stripDone},
        CommandLineCase{"v5_by_convert", LayV5ByConvert, {"3", "shot00.bmp", "strip.bmp"},
                        stripDone},
        // Stackle copies the rows itself: Wine's image loader plays no part.
        CommandLineCase{"top_down", LayTopDown, {"3", "shot01.bmp", "strip.bmp"}, stripDone},
        CommandLineCase{"names_with_blanks", LayWithBlanks,
                        {"2", "my shot00.bmp", "my strip.bmp"}, stripDone},
        CommandLineCase{"cyrillic_names", LayCyrillic, {"3", "кадр00.bmp", "полоса.bmp"},
                        stripDone},
        CommandLineCase{"paths_past_260_characters", LayFramesDeep,
                        {"3", deepFrame, DeepOutput(".bmp")}, stripDone},
        CommandLineCase{"count_with_sign", LayRgb24, {"+3", "shot00.bmp", "strip.bmp"},
                        stripDone},
        CommandLineCase{"third_missing", LayThirdMissing, {"3", "shot00.bmp", "strip.bmp"},
                        "Stackle: warning: Can't open input file\n  shot02.bmp\n"},
        CommandLineCase{"second_wider", LaySecondWider, {"3", "shot00.bmp", "strip.bmp"},
                        "Stackle: warning: Invalid image size\n  shot01.bmp\n"},
        CommandLineCase{"first_not_a_bitmap", LayFirstNotABitmap,
                        {"3", "shot00.bmp", "strip.bmp"},
                        "Stackle: warning: Invalid file header\n  shot00.bmp\n"},
        CommandLineCase{"output_is_a_frame", LayRgb24, {"3", "shot00.bmp", "shot01.bmp"},
                        "Stackle: warning: Can't create output file\n  shot01.bmp\n"},
        // The previous strip stays as it was, and nothing is left beside it.
        CommandLineCase{"third_missing_over_previous", LayThirdMissingOverPrevious,
                        {"3", "shot00.bmp", "strip.bmp"},
                        "Stackle: warning: Can't open input file\n  shot02.bmp\n"},
        CommandLineCase{"second_cut_short", LaySecondCut, {"3", "shot00.bmp", "strip.bmp"},
                        "Stackle: warning: Error reading file\n  shot01.bmp\n"},
        CommandLineCase{"two_arguments", LayRgb24, {"3", "shot00.bmp"}, stripSyntax},
        CommandLineCase{"count_1", LayRgb24, {"1", "shot00.bmp", "strip.bmp"}, stripRange},
        CommandLineCase{"count_100", LayRgb24, {"100", "shot00.bmp", "strip.bmp"}, stripRange},
        CommandLineCase{"count_abc", LayRgb24, {"abc", "shot00.bmp", "strip.bmp"}, stripRange},
        // msvcrt's atoi would wrap this to 2 (and the rate below to 10); the programs read their
        // numbers themselves, alike on both builds.
        CommandLineCase{"count_past_32_bits", LayRgb24, {"4294967298", "shot00.bmp", "strip.bmp"},
                        stripRange}),
    [](const testing::TestParamInfo<CommandLineCase>& info) { return info.param.name; });

const std::string movieSyntax =
    "Kinetro: warning: Syntax:\n   KINETRO <frames> <fps> <infile> <outfile>\n";
const std::string movieCount = "Kinetro: warning: Invalid frame count (valid range: 2..999)\n";
const std::string movieRate = "Kinetro: warning: Invalid frame per second (must be >= 10)\n";
const std::string movieDone = "Kinetro: Done.\n";
const std::string movieOpenFailed = "Kinetro: warning: AVIFileOpen failed.\n";

class WineKinetro : public WineCommandLine {};

TEST_P(WineKinetro, BoxAndFolderAsOnLinux) {
  RunBoth("kinetro");
  ExpectFramesUnchangedAndSameOutputs(true);
}

// No top-down frames here: Wine's LoadImageA gives a top-down file's DIB section black pixels,
// which would say nothing about the program.
INSTANTIATE_TEST_SUITE_P(
    Cases, WineKinetro,
    testing::Values(
        CommandLineCase{"rgb24", LayRgb24, {"4", "12", "shot00.bmp", "movie.avi"}, movieDone},
        CommandLineCase{"cyrillic_names", LayCyrillic, {"3", "10", "кадр00.bmp", "фильм.avi"},
                        movieDone},
        CommandLineCase{"palette8", LayPalette8, {"4", "25", "shot00.bmp", "movie.avi"},
                        movieDone},
        CommandLineCase{"rgb32_fourth_byte", LayRgb32, {"3", "10", "shot00.bmp", "movie.avi"},
                        movieDone},
        CommandLineCase{"argb32_v5_by_convert", LayArgb32ByConvert,
                        {"3", "10", "shot00.bmp", "movie.avi"}, movieDone},
        // The frames' own paths stay short: see WineRefuses below.
        CommandLineCase{"output_path_past_260_characters", LayFramesBesideADeepFolder,
                        {"3", "10", "shot00.bmp", DeepOutput(".avi")}, movieDone},
        CommandLineCase{"v5_by_convert", LayV5ByConvert,
                        {"3", "10", "shot00.bmp", "movie.avi"}, movieDone},
        CommandLineCase{"third_missing", LayThirdMissing, {"3", "12", "shot00.bmp", "movie.avi"},
                        "Kinetro: warning: Error reading input file:\n  shot02.bmp\n"},
        CommandLineCase{"first_missing", LayRgb24, {"3", "12", "none00.bmp", "movie.avi"},
                        "Kinetro: warning: Error reading input file:\n  none00.bmp\n"},
        // Wine's AVI library takes a later frame of another size: the refusal is the program's
        // own, made before the frame reaches the library.
        CommandLineCase{"third_wider", LayThirdWider, {"4", "12", "shot00.bmp", "movie.avi"},
                        "Kinetro: warning: Error reading input file:\n  shot02.bmp\n"},
        CommandLineCase{"output_is_a_frame", LayRgb24, {"3", "12", "shot00.bmp", "shot02.bmp"},
                        movieOpenFailed},
        // The refusal of a frame cut short is the program's own: Wine's loader takes it.
        CommandLineCase{"second_cut_short", LaySecondCut, {"4", "12", "shot00.bmp", "movie.avi"},
                        "Kinetro: warning: Error reading input file:\n  shot01.bmp\n"},
        // Failures before the first frame is written leave the previous movie as it was.
        CommandLineCase{"first_cut_short_over_previous", LayFirstCutOverPrevious,
                        {"4", "12", "shot00.bmp", "movie.avi"},
                        "Kinetro: warning: Error reading input file:\n  shot00.bmp\n"},
        CommandLineCase{"first_missing_over_previous", LayThirdMissingOverPrevious,
                        {"3", "12", "none00.bmp", "movie.avi"},
                        "Kinetro: warning: Error reading input file:\n  none00.bmp\n"},
        CommandLineCase{"output_in_missing_folder", LayRgb24,
                        {"3", "12", "shot00.bmp", "none/movie.avi"}, movieOpenFailed},
        CommandLineCase{"three_arguments", LayRgb24, {"3", "shot00.bmp", "movie.avi"},
                        movieSyntax},
        CommandLineCase{"count_1000", LayRgb24, {"1000", "12", "shot00.bmp", "movie.avi"},
                        movieCount},
        CommandLineCase{"count_before_rate", LayRgb24, {"1", "5", "shot00.bmp", "movie.avi"},
                        movieCount},
        CommandLineCase{"rate_9", LayRgb24, {"4", "9", "shot00.bmp", "movie.avi"}, movieRate},
        CommandLineCase{"count_past_32_bits", LayRgb24,
                        {"4294967298", "12", "shot00.bmp", "movie.avi"}, movieCount},
        CommandLineCase{"rate_past_32_bits", LayRgb24,
                        {"4", "-4294967286", "shot00.bmp", "movie.avi"}, movieRate}),
    [](const testing::TestParamInfo<CommandLineCase>& info) { return info.param.name; });

// Long names that Wine 8 itself refuses, whatever the manifest asks: an ANSI call's name past
// 260 characters, a bitmap file whose full path is 260 characters or more (LoadImageA), and a
// starting folder past 256 characters (the program then starts in C:\windows). Each case runs on
// both builds. Where the Windows build's box is not the Linux build's, file_probe.exe makes the
// program's first call on the same name from the same folder: the case is skipped, saying so,
// only when Wine's own call refuses the name too. A refused run leaves the folder as laid.
const std::string deeperFolder = std::string(120, 'd') + "/" + std::string(135, 'e');
const std::string startFolder = std::string(120, 'd') + "/" + std::string(140, 'e');

void LayFramesDeeper(const std::string& folder) {
  std::filesystem::create_directories(folder + "/" + deeperFolder);
  LayFrames(folder + "/" + deeperFolder, rgb24, 3);
}

void LayFramesInALongFolder(const std::string& folder) {
  std::filesystem::create_directories(folder + "/" + startFolder);
  LayFrames(folder + "/" + startFolder, rgb24, 4);
}

struct RefusedCase {
  const char* name;
  const char* program;
  void (*lay)(const std::string& folder);
  std::string startIn;  // under the case's folder
  std::vector<std::string> arguments;
  const char* call;     // the program's first call on the name: "open" or "load"
  std::string probed;   // the name it is given
};

void PrintTo(const RefusedCase& row, std::ostream* out) { *out << row.name; }

class WineRefuses : public testing::TestWithParam<RefusedCase> {};

TEST_P(WineRefuses, OnlyWhatWinesOwnCallsRefuse) {
  const RefusedCase& row = GetParam();
  TempDir dir;
  for (const char* build : {"linux", "wine"}) row.lay(dir.Path(build));
  Files laid = FilesIn(dir.Path("wine"));
  std::string linuxFolder = dir.Path("linux/") + row.startIn;
  std::string wineFolder = dir.Path("wine/") + row.startIn;
  ProcessResult linux = RunProgram(row.program, row.arguments, linuxFolder);
  std::string name = row.program;
  name[0] = static_cast<char>(std::toupper(name[0]));
  ASSERT_EQ(linux.standardError, name + ": Done.\n");
  WineOutcome wine = RunCommandLineUnderWine(row.program, row.arguments, wineFolder,
                                             std::string(row.program) + "_" + row.name);
  EXPECT_TRUE(wine.ended);
  ASSERT_EQ(wine.boxes.size(), 1u);
  std::string box = HeadlessForm(wine.boxes[0]);
  if (box == linux.standardError) {
    ExpectLaidFramesAndSameOutputs(laid, dir.Path("linux"), dir.Path("wine"),
                                   std::string(row.program) == "kinetro");
    return;
  }
  EXPECT_EQ(FilesIn(dir.Path("wine")), laid) << "the refused run left something behind";
  ProbedName probed = ProbeNameUnderWine(wineFolder, row.call, row.probed);
  ASSERT_TRUE(probed.probed) << "file_probe.exe did not run";
  ASSERT_FALSE(probed.opened) << "Wine's own call takes the name; the program said " << box;
  const char* call = row.call == std::string("open") ? "CreateFileA" : "LoadImageA";
  GTEST_SKIP() << "Wine refuses it: its own " << call << " of the " << row.probed.size()
               << "-character name, started in a folder of "
               << wineFolder.size() << " characters (which Wine gives the program as "
               << probed.folder << "), fails with error " << probed.error
               << "; the program said " << box;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WineRefuses,
    testing::Values(
        RefusedCase{"name_past_260_characters", "stackle", LayFramesDeeper, "",
                    {"3", deeperFolder + "/shot00.bmp", "strip.bmp"}, "open",
                    deeperFolder + "/shot00.bmp"},
        RefusedCase{"frame_path_past_260_characters", "kinetro", LayFramesDeep, "",
                    {"3", "10", deepFrame, "movie.avi"}, "load", deepFrame},
        RefusedCase{"stackle_started_in_a_folder_past_256", "stackle", LayFramesInALongFolder,
                    startFolder, {"3", "shot00.bmp", "strip.bmp"}, "open", "shot00.bmp"},
        RefusedCase{"kinetro_started_in_a_folder_past_256", "kinetro", LayFramesInALongFolder,
                    startFolder, {"4", "12", "shot00.bmp", "movie.avi"}, "load", "shot00.bmp"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

// Windows names are blind to case, so under Wine SHOT01.BMP is the frame shot01.bmp: the output
// is refused as one of the frames, where Linux makes a new file of that name.
TEST(WineOnly, AnOutputNamedAsAFrameInOtherCaseIsRefused) {
  TempDir dir;
  LayRgb24(dir.Root());
  Files laid = FilesIn(dir.Root());
  WineOutcome stackle = RunCommandLineUnderWine("stackle", {"3", "shot00.bmp", "SHOT01.BMP"},
                                                dir.Root(), "stackle_output_in_other_case");
  WineOutcome kinetro =
      RunCommandLineUnderWine("kinetro", {"3", "12", "shot00.bmp", "SHOT01.BMP"}, dir.Root(),
                              "kinetro_output_in_other_case");
  ASSERT_EQ(stackle.boxes.size(), 1u);
  EXPECT_EQ(HeadlessForm(stackle.boxes[0]),
            "Stackle: warning: Can't create output file\n  SHOT01.BMP\n");
  ASSERT_EQ(kinetro.boxes.size(), 1u);
  EXPECT_EQ(HeadlessForm(kinetro.boxes[0]), movieOpenFailed);
  EXPECT_EQ(FilesIn(dir.Root()), laid);
}

// A finished run over an earlier output replaces it, on both builds alike, and leaves no
// temporary file beside it.
TEST(WineOnly, AFinishedRunReplacesThePreviousOutput) {
  TempDir dir;
  for (const char* build : {"linux", "wine"}) {
    std::filesystem::create_directory(dir.Path(build));
    LayRgb24OverPrevious(dir.Path(build));
  }
  Files laid = FilesIn(dir.Path("linux"));
  struct Run {
    std::string program;
    std::vector<std::string> arguments;
    std::string output;
  } runs[] = {{"stackle", {"3", "shot00.bmp", "strip.bmp"}, "strip.bmp"},
              {"kinetro", {"4", "12", "shot00.bmp", "movie.avi"}, "movie.avi"}};
  for (const Run& run : runs) {
    ProcessResult linux = RunProgram(run.program, run.arguments, dir.Path("linux"));
    WineOutcome wine = RunCommandLineUnderWine(run.program, run.arguments, dir.Path("wine"),
                                               run.program + "_over_previous");
    ASSERT_EQ(wine.boxes.size(), 1u);
    EXPECT_EQ(HeadlessForm(wine.boxes[0]), linux.standardError);
    EXPECT_NE(ReadBytes(dir.Path("wine/" + run.output)), laid[run.output]) << run.output;
  }
  EXPECT_EQ(ReadBytes(dir.Path("wine/strip.bmp")), ReadBytes(dir.Path("linux/strip.bmp")));
  ExpectSameMovie(dir.Path("linux/movie.avi"), dir.Path("wine/movie.avi"));
  EXPECT_EQ(NamesIn(dir.Path("wine")), NamesIn(dir.Path("linux")));
  EXPECT_EQ(NamesIn(dir.Path("wine")).size(), laid.size());
}

// The attributes Wine keeps for a file in its user.DOSATTRIB attribute ("0x22"); empty where
// there are none.
std::string DosAttributes(const std::string& path) {
  char value[64];
  ssize_t length = getxattr(path.c_str(), "user.DOSATTRIB", value, sizeof value);
  return length > 0 ? std::string(value, static_cast<size_t>(length)) : "";
}

bool IsHidden(const std::string& attributes) {
  return !attributes.empty() && (std::stoul(attributes, nullptr, 16) & FILE_ATTRIBUTE_HIDDEN) != 0;
}

// Runs over the same frames never exclude each other: while one run holds a frame open (its
// warning is up, and a run shows it before it closes the frame), others read that frame, as
// on Linux.
TEST(WineOnly, AFrameAnotherRunHoldsIsStillRead) {
  TempDir dir;
  LayRgb24(dir.Root());
  WriteBytes(dir.Path("x00.bmp"), MakeBmp(BmpShape{8, 8}));
  ASSERT_EQ(link(dir.Path("shot01.bmp").c_str(), dir.Path("x01.bmp").c_str()), 0);
  WineRun holder(WindowsProgram("stackle"), {"2", "x00.bmp", "held.bmp"}, dir.Root());
  std::string held = AwaitWindow("Stackle");  // x01.bmp, which is shot01.bmp, stays open
  ASSERT_NE(held, "");
  // Meanwhile the holder's temporary file is hidden, as Wine keeps the attribute in an
  // extended attribute where the file system has them.
  const bool keepsAttributes =
      setxattr(dir.Path("x00.bmp").c_str(), "user.probe", "1", 1, 0) == 0;
  if (keepsAttributes) {
    std::vector<std::string> temporaries = TemporariesIn(dir.Root(), "held.bmp");
    ASSERT_EQ(temporaries.size(), 1u);
    EXPECT_TRUE(IsHidden(DosAttributes(temporaries[0])))
        << "the temporary file is not hidden while it is written";
  }
  WineOutcome kinetro = RunCommandLineUnderWine("kinetro", {"3", "12", "shot00.bmp", "movie.avi"},
                                                dir.Root(), "kinetro_beside_a_held_frame");
  WineRun stackle(WindowsProgram("stackle"), {"3", "shot00.bmp", "strip.bmp"}, dir.Root());
  std::string box = AwaitWindow("Stackle", {held});
  ASSERT_NE(box, "");
  PressKeys(box, {"Return"});
  EXPECT_TRUE(stackle.Finish());
  PressKeys(held, {"Return"});
  EXPECT_TRUE(holder.Finish());
  ASSERT_EQ(holder.Boxes().size(), 1u);
  EXPECT_EQ(HeadlessForm(holder.Boxes()[0]),
            "Stackle: warning: Invalid image size\n  x01.bmp\n");
  ASSERT_EQ(kinetro.boxes.size(), 1u);
  EXPECT_EQ(HeadlessForm(kinetro.boxes[0]), movieDone);
  ASSERT_EQ(stackle.Boxes().size(), 1u);
  EXPECT_EQ(HeadlessForm(stackle.Boxes()[0]), stripDone);
  for (const char* output : {"strip.bmp", "movie.avi"}) {
    EXPECT_FALSE(IsHidden(DosAttributes(dir.Path(output)))) << output << " is hidden";
  }
}

// Runs at once into one existing output, as Windows' sharing and ReplaceFileA let them: each
// names its temporary for its own process, looks at the output only for a moment and holds it
// never, and moves its file over the output once closed, trying again while another run has
// the output open for that moment. Every run says "Done.", the last to finish wins, and no
// temporary file stays.
TEST(WineOnly, RunsAtOnceIntoOneOutputAllComplete) {
  TempDir dir;
  LayFrames(dir.Root(), BmpShape{64, 48}, 12);
  const std::vector<std::pair<std::string, std::vector<std::string>>> programs = {
      {"Stackle", {"12", "shot00.bmp", "strip.bmp"}},
      {"Kinetro", {"12", "12", "shot00.bmp", "movie.avi"}}};
  for (const auto& [caption, arguments] : programs) {
    SCOPED_TRACE(caption);
    const std::string output = dir.Path(arguments.back());
    WriteBytes(output, Bytes(99, 'p'));
    std::string exe = caption == "Stackle" ? "stackle" : "kinetro";
    std::vector<std::unique_ptr<WineRun>> runs;
    for (int run = 0; run < 4; ++run) {
      runs.push_back(std::make_unique<WineRun>(WindowsProgram(exe), arguments, dir.Root()));
    }
    // Wine gives no box of these processes the focus, so each is dismissed by a click on its
    // OK, at the middle of its bottom row as a box of one line has it at 96 DPI. The boxes lie
    // one on another, and the click ends whichever is on top.
    for (size_t box = 0; box < runs.size(); ++box) {
      std::string shown = AwaitWindow(caption, {}, 60);
      ASSERT_NE(shown, "") << "box " << box << " of " << runs.size();
      WindowGeometry geometry = GeometryOf(shown);
      ClickInWindow(shown, geometry.width / 2, geometry.height - 21);
      usleep(500000);  // its process ends, and its window with it
    }
    for (auto& run : runs) {
      EXPECT_TRUE(run->Finish());
      ASSERT_EQ(run->Boxes().size(), 1u);
      EXPECT_EQ(HeadlessForm(run->Boxes()[0]), caption + ": Done.\n");
    }
    EXPECT_EQ(TemporariesIn(dir.Root(), arguments.back()), std::vector<std::string>{});
    Bytes last = ReadBytes(output);
    WineOutcome alone = RunCommandLineUnderWine(exe, arguments, dir.Root(), exe + "_alone");
    ASSERT_EQ(alone.boxes.size(), 1u);
    if (exe == "stackle") {
      EXPECT_EQ(last, ReadBytes(output)) << "not a run's whole strip";
    } else {
      EXPECT_EQ(ProbeMovie(output).frames, 12);
    }
  }
}

// The process of the Windows program started with these arguments, found by its command line;
// 0 if there is none.
pid_t WineProgramProcess(const std::string& exe, const std::string& argument) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    Bytes bytes = ReadBytes(entry.path().string() + "/cmdline");
    std::string line(bytes.begin(), bytes.end());
    std::string program = line.substr(0, line.find('\0'));  // not the wine that started it
    bool named = program.size() >= exe.size() &&
                 program.compare(program.size() - exe.size(), exe.size(), exe) == 0;
    if (named && line.find(argument) != std::string::npos) {
      return static_cast<pid_t>(std::stol(name));
    }
  }
  return 0;
}

// Windows has no signal a program can answer: SIGTERM ends a Windows program under Wine as
// TerminateProcess would, with nothing of the program run. Its temporary stays, the previous
// output stays whole, and the next run into that output deletes the temporary.
TEST(WineOnly, SigtermEndsARunWithNothingRunAndTheNextRunDeletesItsTemporary) {
  TempDir dir;
  WriteBytes(dir.Path("shot00.bmp"), MakeBmp(BmpShape{800, 600}));
  for (int number = 1; number < 99; ++number) {
    ASSERT_EQ(link(dir.Path("shot00.bmp").c_str(), dir.Path(FrameName("shot", number)).c_str()),
              0);
  }
  const Bytes previous(99, 'p');
  WriteBytes(dir.Path("ended.bmp"), previous);
  WineRun run(WindowsProgram("stackle"), {"99", "shot00.bmp", "ended.bmp"}, dir.Root());
  pid_t process = 0;
  for (int wait = 0; wait < 2000; ++wait) {
    std::vector<std::string> written = TemporariesIn(dir.Root(), "ended.bmp");
    std::error_code unknown;
    if (!written.empty() && std::filesystem::file_size(written[0], unknown) > 10'000'000) {
      process = WineProgramProcess("stackle.exe", "ended.bmp");
      break;
    }
    usleep(5000);
  }
  ASSERT_GT(process, 0) << "the run was not seen writing";
  ASSERT_EQ(kill(process, SIGTERM), 0);
  run.Finish();
  EXPECT_EQ(run.Boxes().size(), 0u);
  EXPECT_EQ(ReadBytes(dir.Path("ended.bmp")), previous);
  EXPECT_EQ(TemporariesIn(dir.Root(), "ended.bmp").size(), 1u);
  WineOutcome next = RunCommandLineUnderWine("stackle", {"2", "shot00.bmp", "ended.bmp"},
                                             dir.Root(), "stackle_after_sigterm");
  ASSERT_EQ(next.boxes.size(), 1u);
  EXPECT_EQ(HeadlessForm(next.boxes[0]), stripDone);
  EXPECT_EQ(TemporariesIn(dir.Root(), "ended.bmp"), std::vector<std::string>{});
}

// Windows' AVI library writes one RIFF, whose offsets wrap past 2 GiB: a movie planned past
// that (346 full-HD frames) is refused before a frame is written, with nothing published. 345,
// the most it holds, were seen to give a movie ffprobe reads whole (2,146,186,356 bytes); that
// run is not repeated here. The frames are one file under 346 names.
TEST(WineOnly, AMovieItsLibraryCannotHoldIsRefusedBeforeAFrameIsWritten) {
  TempDir dir;
  WriteBytes(dir.Path("big000.bmp"), MakeBmp(BmpShape{1920, 1080}));
  for (int number = 1; number < 346; ++number) {
    char name[16];
    snprintf(name, sizeof name, "big%03d.bmp", number);
    ASSERT_EQ(link(dir.Path("big000.bmp").c_str(), dir.Path(name).c_str()), 0);
  }
  const Bytes previous(99, 'p');
  WriteBytes(dir.Path("movie.avi"), previous);
  WineOutcome outcome = RunCommandLineUnderWine("kinetro", {"346", "25", "big000.bmp", "movie.avi"},
                                                dir.Root(), "kinetro_past_its_library");
  ASSERT_EQ(outcome.boxes.size(), 1u);
  EXPECT_EQ(HeadlessForm(outcome.boxes[0]), "Kinetro: warning: AVIStreamWrite failed.\n");
  EXPECT_EQ(ReadBytes(dir.Path("movie.avi")), previous);
  EXPECT_EQ(TemporariesIn(dir.Root(), "movie.avi"), std::vector<std::string>{});
}

// A dead run's temporary file (no process has its number) is deleted by the next run; one that
// cannot be deleted (here read-only, which Windows never deletes) stays, and the run goes on.
TEST(WineOnly, DeadRunsFilesAreDeletedAndOneThatStaysIsPassedOver) {
  TempDir dir;
  LayRgb24(dir.Root());
  for (const char* output : {"strip.bmp", "movie.avi"}) {
    std::string stem = dir.Path("." + std::string(output) + ".part");
    WriteBytes(stem + "1", Bytes(10, 'r'));
    ASSERT_EQ(chmod((stem + "1").c_str(), 0444), 0);
    WriteBytes(stem + "3", Bytes(10, 'd'));
  }
  WineOutcome stackle = RunCommandLineUnderWine("stackle", {"3", "shot00.bmp", "strip.bmp"},
                                                dir.Root(), "stackle_over_leftovers");
  WineOutcome kinetro = RunCommandLineUnderWine("kinetro", {"3", "12", "shot00.bmp", "movie.avi"},
                                                dir.Root(), "kinetro_over_leftovers");
  ASSERT_EQ(stackle.boxes.size(), 1u);
  EXPECT_EQ(HeadlessForm(stackle.boxes[0]), stripDone);
  ASSERT_EQ(kinetro.boxes.size(), 1u);
  EXPECT_EQ(HeadlessForm(kinetro.boxes[0]), movieDone);
  std::vector<std::string> names = NamesIn(dir.Root());
  for (const char* name : {".strip.bmp.part1", ".movie.avi.part1", "strip.bmp", "movie.avi"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  }
  for (const char* name : {".strip.bmp.part2", ".strip.bmp.part3", ".movie.avi.part2",
                           ".movie.avi.part3"}) {
    EXPECT_EQ(std::find(names.begin(), names.end(), name), names.end()) << name;
  }
}

}  // namespace

namespace {

class WineHeaderKinds : public testing::TestWithParam<HeaderKindCase> {
 protected:
  TempDir dir;
};

// The platform's own loader against the one table, which winport's decoder follows.
TEST_P(WineHeaderKinds, LoadAsTheTableSays) {
  WriteBytes(dir.Path("frame.bmp"), HeaderKindFrame(GetParam()));
  ProbedName probed = ProbeNameUnderWine(dir.Root(), "load", "frame.bmp");
  ASSERT_TRUE(probed.probed) << "file_probe.exe did not run";
  EXPECT_EQ(probed.opened, GetParam().platform);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WineHeaderKinds, testing::ValuesIn(HeaderKindCases()),
                         HeaderKindCaseName);

}  // namespace
