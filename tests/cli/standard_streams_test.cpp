// Both programs with standard streams that are closed, unread, or a terminal among the frames,
// or under a file size limit: the files they write stay exactly what they would be, and no run
// is killed or held.
#include "support/test_support.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

struct ProgramRun {
  const char* program;
  std::vector<std::string> arguments;
  const char* output;
  const char* done;
};

const ProgramRun runs[] = {
    {"stackle", {"3", "shot00.bmp", "out.bmp"}, "out.bmp", "Stackle: Done.\n"},
    {"kinetro", {"3", "10", "shot00.bmp", "out.avi"}, "out.avi", "Kinetro: Done.\n"},
};

void PrintTo(const ProgramRun& run, std::ostream* out) { *out << run.program; }

class StandardStreams : public testing::TestWithParam<ProgramRun> {
 protected:
  void SetUp() override {
    for (int number = 0; number < 3; ++number) {
      BmpShape shape{6, 4};
      shape.seed = static_cast<uint8_t>(number * 40);
      WriteBytes(dir.Path("shot0" + std::to_string(number) + ".bmp"), MakeBmp(shape));
    }
  }
  ProcessResult Run(const ProcessOptions& options = {}) {
    return RunProgram(GetParam().program, GetParam().arguments, dir.Root(), {}, options);
  }
  Bytes Output() const { return ReadBytes(dir.Path(GetParam().output)); }
  TempDir dir;
};

// The first file opened would otherwise take a closed standard descriptor, and the box meant
// for standard error would be written into it.
TEST_P(StandardStreams, ClosedDescriptorsLeaveTheOutputAsWithThemOpen) {
  ProcessResult open = Run();
  ASSERT_EQ(open.standardError, GetParam().done);
  Bytes expected = Output();
  unlink(dir.Path("shot01.bmp").c_str());
  Run();
  Bytes expectedAfterFailure = Output();
  for (std::vector<int> closed : {std::vector<int>{2}, {1, 2}, {0, 1, 2}}) {
    ProcessOptions options;
    options.closedDescriptors = closed;
    SetUp();  // every frame back
    ProcessResult result = Run(options);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(Output(), expected) << closed.size() << " closed";
    // A failing run leaves its output as created, without the warning written into it.
    unlink(dir.Path("shot01.bmp").c_str());
    Run(options);
    EXPECT_EQ(Output(), expectedAfterFailure) << closed.size() << " closed";
  }
}

TEST_P(StandardStreams, AStandardErrorNobodyReadsNeitherKillsNorStopsTheRun) {
  ProcessResult open = Run();
  ASSERT_EQ(open.standardError, GetParam().done);
  Bytes expected = Output();
  unlink(dir.Path(GetParam().output).c_str());
  ProcessOptions unread;
  unread.unreadStandardError = true;
  ProcessResult result = Run(unread);
  EXPECT_EQ(result.exitStatus, 0) << "killed by a signal, or ended otherwise";
  EXPECT_EQ(Output(), expected);
}

// Past the limit (ulimit -f) the kernel sends SIGXFSZ, whose default ends the process: the
// write must fail instead, so that the run reports it and leaves no half-written file.
TEST_P(StandardStreams, AFileSizeLimitFailsTheWriteInsteadOfKillingTheRun) {
  std::vector<std::string> limited = {"-c", "ulimit -f 0 && exec \"$0\" \"$@\"",
                                      ProgramPath(GetParam().program)};
  limited.insert(limited.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  ProcessResult result = RunProgram("/bin/sh", limited, dir.Root());
  EXPECT_EQ(result.exitStatus, 0) << "killed by a signal, or ended otherwise";
  EXPECT_NE(result.standardError.find("warning"), std::string::npos) << result.standardError;
  EXPECT_EQ(NamesIn(dir.Root()),
            (std::vector<std::string>{"shot00.bmp", "shot01.bmp", "shot02.bmp"}));
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, StandardStreams, testing::ValuesIn(runs),
                         [](const testing::TestParamInfo<ProgramRun>& info) {
                           return std::string(info.param.program);
                         });

// A pseudo-terminal, kept open by its master side for the test's life.
class Terminal {
 public:
  Terminal() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) name = ptsname(master);
  }
  ~Terminal() {
    if (master >= 0) close(master);
  }
  std::string name;

 private:
  int master = -1;
};

TEST(TerminalFrames, EndTheRunAtOnceWithTheFramesUsualMessage) {
  Terminal terminal;
  ASSERT_FALSE(terminal.name.empty()) << "no pseudo-terminal";
  struct Case {
    const char* program;
    std::vector<std::string> arguments;
    const char* terminalFrame;
    const char* standardError;
  } cases[] = {
      {"stackle", {"3", "shot00.bmp", "out.bmp"}, "shot00.bmp",
       "Stackle: warning: Error reading file header\n  shot00.bmp\n"},
      {"stackle", {"3", "shot00.bmp", "out.bmp"}, "shot01.bmp",
       "Stackle: warning: Error reading file header\n  shot01.bmp\n"},
      {"kinetro", {"3", "10", "shot00.bmp", "out.avi"}, "shot00.bmp",
       "Kinetro: warning: Error reading input file:\n  shot00.bmp\n"},
      {"kinetro", {"3", "10", "shot00.bmp", "out.avi"}, "shot02.bmp",
       "Kinetro: warning: Error reading input file:\n  shot02.bmp\n"},
  };
  for (const Case& row : cases) {
    TempDir dir;
    for (int number = 0; number < 3; ++number) {
      WriteBytes(dir.Path("shot0" + std::to_string(number) + ".bmp"), MakeBmp(BmpShape{6, 4}));
    }
    unlink(dir.Path(row.terminalFrame).c_str());
    ASSERT_EQ(symlink(terminal.name.c_str(), dir.Path(row.terminalFrame).c_str()), 0);
    ProcessOptions options;
    options.timeoutSeconds = 5;  // a read that waits for typing never ends on its own
    ProcessResult result = RunProgram(row.program, row.arguments, dir.Root(), {}, options);
    EXPECT_FALSE(result.timedOut) << row.program << " " << row.terminalFrame;
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardError, row.standardError);
  }
}

}  // namespace
