// A long command-line run on a terminal shows its progress on one line of standard error and
// takes it back before the box, so the terminal ends up showing exactly the box; without a
// terminal, or for a short run, standard error holds the box alone.
#include "support/test_support.h"
#include "support/process.h"

#include <gtest/gtest.h>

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
  ProcessResult Run(bool terminal, int heldMilliseconds) {
    ProcessOptions options;
    options.terminalStandardError = terminal;
    options.heldMilliseconds = heldMilliseconds;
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

TEST_P(TerminalProgress, AShortRunOnATerminalWritesTheBoxAlone) {
  ProcessResult result = Run(true, 0);
  EXPECT_EQ(result.standardError, GetParam().box);
}

const std::string count = std::to_string(frameCount);

INSTANTIATE_TEST_SUITE_P(
    Runs, TerminalProgress,
    testing::Values(
        ProgressRun{"stackle", {"99", "shot000.bmp", "strip.bmp"}, "Stackle", "Stackle: Done.\n"},
        ProgressRun{"kinetro", {count, "10", "shot000.bmp", "movie.avi"}, "Kinetro",
                    "Kinetro: Done.\n"},
        // The frame after the last is missing: the warning comes after the progress.
        ProgressRun{"kinetro", {std::to_string(frameCount + 1), "10", "shot000.bmp", "movie.avi"},
                    "Kinetro", "Kinetro: warning: Error reading input file:\n  shot300.bmp\n"}));

}  // namespace
