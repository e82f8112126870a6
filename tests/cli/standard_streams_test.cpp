// Both programs with standard streams that are closed, unread, or a terminal among the frames,
// or under a file size limit: the files they write stay exactly what they would be, and no run
// is killed or held.
#include "support/test_support.h"
#include "support/process.h"
#include "support/programs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

class StandardStreams : public testing::TestWithParam<Program> {
 protected:
  void SetUp() override { WriteFrames(dir, 3, BmpShape{6, 4}); }
  std::vector<std::string> Arguments() const {
    return GetParam().Arguments(3, FrameName(0), GetParam().output);
  }
  ProcessResult Run(const ProcessOptions& options = {}) {
    return RunProgram(GetParam().name, Arguments(), dir.Root(), {}, options);
  }
  Bytes Output() const { return ReadBytes(dir.Path(GetParam().output)); }
  TempDir dir;
};

// The first file opened would otherwise take a closed standard descriptor, and the box meant
// for standard error would be written into it.
TEST_P(StandardStreams, ClosedDescriptorsLeaveTheOutputAsWithThemOpen) {
  ProcessResult open = Run();
  ASSERT_EQ(open.standardError, GetParam().Done());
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
  ASSERT_EQ(open.standardError, GetParam().Done());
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
                                      ProgramPath(GetParam().name)};
  const std::vector<std::string> arguments = Arguments();
  limited.insert(limited.end(), arguments.begin(), arguments.end());
  ProcessResult result = RunProgram("/bin/sh", limited, dir.Root());
  EXPECT_EQ(result.exitStatus, 0) << "killed by a signal, or ended otherwise";
  EXPECT_EQ(result.standardError,
            GetParam().WriteRefused("Error writing header", GetParam().output));
  EXPECT_EQ(NamesIn(dir.Root()),
            (std::vector<std::string>{"shot00.bmp", "shot01.bmp", "shot02.bmp"}));
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, StandardStreams, testing::ValuesIn(programs), ProgramName);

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
    const Program& program;
    int terminalFrame;
    const char* refusal;  // before the frame's name
  } cases[] = {
      {stackle, 0, "Error reading file header"},
      {stackle, 1, "Error reading file header"},
      {kinetro, 0, "Error reading input file:"},
      {kinetro, 2, "Error reading input file:"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(std::string(row.program.name) + " " + FrameName(row.terminalFrame));
    TempDir dir;
    WriteFrames(dir, 3, BmpShape{6, 4});
    const std::string frame = FrameName(row.terminalFrame);
    unlink(dir.Path(frame).c_str());
    ASSERT_EQ(symlink(terminal.name.c_str(), dir.Path(frame).c_str()), 0);
    ProcessOptions options;
    options.timeoutSeconds = 30;  // a read that waits for typing never ends on its own
    ProcessResult result = RunProgram(row.program.name,
                                      row.program.Arguments(3, FrameName(0), row.program.output),
                                      dir.Root(), {}, options);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardError,
              row.program.Warning(row.refusal + std::string("\n") + frame));
  }
}

}  // namespace
