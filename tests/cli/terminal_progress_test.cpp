// A long command-line run on a terminal shows its progress on one line of standard error and
// takes it back before the box, so the terminal ends up showing exactly the box; without a
// terminal, or for a short run, standard error holds the box alone.
#include "support/test_support.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const int frameCount = 300;

// What a terminal shows after the bytes: a carriage return goes back to the line's start,
// ESC [ K erases to its end, a line feed begins the next line, anything else overwrites.
std::string Screen(const std::string& bytes) {
  std::vector<std::string> lines(1);
  size_t column = 0;
  for (size_t at = 0; at < bytes.size(); ++at) {
    std::string& line = lines.back();
    if (bytes.compare(at, 3, "\x1b[K") == 0) {
      line.resize(std::min(line.size(), column));
      at += 2;
    } else if (bytes[at] == '\r') {
      column = 0;
    } else if (bytes[at] == '\n') {
      lines.emplace_back();
      column = 0;
    } else {
      if (column < line.size()) line[column] = bytes[at]; else line += bytes[at];
      ++column;
    }
  }
  std::string shown;
  for (size_t k = 0; k < lines.size(); ++k) shown += (k > 0 ? "\n" : "") + lines[k];
  return shown;
}

struct ProgressRun {
  const char* name;
  const char* program;
  std::vector<std::string> arguments;
  const char* caption;
  std::string box;  // the box's standard-error form
};

void PrintTo(const ProgressRun& run, std::ostream* out) { *out << run.program << " " << run.box; }

// shot000.bmp ... shot299.bmp, links to one small frame, so that many frames cost no disk.
class TerminalProgress : public testing::TestWithParam<ProgressRun> {
 protected:
  void SetUp() override {
    WriteBytes(dir.Path("frame.bmp"), MakeBmp(BmpShape{16, 8}));
    for (int number = 0; number < frameCount; ++number) {
      char name[16];
      std::snprintf(name, sizeof name, "shot%03d.bmp", number);
      std::filesystem::create_hard_link(dir.Path("frame.bmp"), dir.Path(name));
    }
  }
  ProcessResult Run(bool terminal, int heldMilliseconds, int columns = 0) {
    ProcessOptions options;
    options.terminalStandardError = terminal;
    options.heldMilliseconds = heldMilliseconds;
    options.terminalColumns = columns;
    return RunProgram(GetParam().program, GetParam().arguments, dir.Root(), {}, options);
  }
  TempDir dir;
};

TEST_P(TerminalProgress, ALongRunShowsProgressAndLeavesExactlyTheBoxOnTheTerminal) {
  ProcessResult result = Run(true, 1500);
  EXPECT_EQ(result.exitStatus, 0);
  std::string progress = std::string("\r") + GetParam().caption + ": ";
  ASSERT_EQ(result.standardError.rfind(progress, 0), 0u) << result.standardError;
  std::string line = " of " + GetParam().arguments[0] + " frames done, reading shot";
  EXPECT_NE(result.standardError.find(line), std::string::npos) << result.standardError;
  EXPECT_EQ(Screen(result.standardError), GetParam().box);
  EXPECT_EQ(result.standardError.substr(result.standardError.size() - GetParam().box.size()),
            GetParam().box)
      << "the box is written after the line is taken back, whole";
}

TEST_P(TerminalProgress, WithoutATerminalALongRunWritesTheBoxAlone) {
  ProcessResult result = Run(false, 1500);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardError, GetParam().box);
}

// A run is short by the program's clock, which starts with the process; a run that the
// machine's load held past the second is no short run, so only a run seen to end well within
// it counts (the start time the program reads is whole clock ticks, a hundredth of a second).
TEST_P(TerminalProgress, AShortRunOnATerminalWritesTheBoxAlone) {
  using Clock = std::chrono::steady_clock;
  for (int attempt = 0; attempt < 5; ++attempt) {
    Clock::time_point started = Clock::now();
    ProcessResult result = Run(true, 0);
    if (Clock::now() - started > std::chrono::milliseconds(900)) continue;
    EXPECT_EQ(result.standardError, GetParam().box);
    return;
  }
  GTEST_SKIP() << "the machine held each of 5 runs past 0.9 s: none was a short run";
}

// The first line written, from after its carriage return to the erase that follows it.
std::string FirstLine(const std::string& bytes) {
  size_t end = bytes.find("\x1b[K");
  if (bytes.rfind("\r", 0) != 0 || end == std::string::npos) return {};
  return bytes.substr(1, end - 1);
}

// The line stays within the terminal's width less one column, so that it never wraps: widths
// narrower than the first line, as wide as it, and one wider, which shows it whole.
TEST_P(TerminalProgress, TheLineIsCutToTheTerminalsWidth) {
  ProcessResult wide = Run(true, 1100);
  std::string whole = FirstLine(wide.standardError);
  ASSERT_FALSE(whole.empty()) << wide.standardError;
  const int length = static_cast<int>(whole.size());
  struct Case {
    int columns;
    std::string shown;
  } cases[] = {{20, whole.substr(0, 19)},
               {length, whole.substr(0, whole.size() - 1)},
               {length + 1, whole}};
  for (const Case& c : cases) {
    ProcessResult result = Run(true, 1100, c.columns);
    EXPECT_EQ(FirstLine(result.standardError), c.shown) << c.columns << " columns";
    EXPECT_EQ(Screen(result.standardError), GetParam().box) << c.columns << " columns";
  }
}

const std::string count = std::to_string(frameCount);

INSTANTIATE_TEST_SUITE_P(
    Runs, TerminalProgress,
    testing::Values(
        ProgressRun{"stackle", "stackle", {"99", "shot000.bmp", "strip.bmp"}, "Stackle", "Stackle: Done.\n"},
        ProgressRun{"kinetro", "kinetro", {count, "10", "shot000.bmp", "movie.avi"}, "Kinetro",
                    "Kinetro: Done.\n"},
        // The frame after the last is missing: the warning comes after the progress.
        ProgressRun{"kinetro_frame_missing", "kinetro",
                    {std::to_string(frameCount + 1), "10", "shot000.bmp", "movie.avi"}, "Kinetro",
                    "Kinetro: warning: Error reading input file:\n  shot300.bmp\n"}),
    [](const testing::TestParamInfo<ProgressRun>& info) { return std::string(info.param.name); });

}  // namespace
