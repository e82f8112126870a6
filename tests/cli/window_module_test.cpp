// A program copied away from its window module, with a display: it says once, on standard
// error, that the module cannot be loaded, and goes on as without a display.
#include "support/test_support.h"
#include "support/process.h"
#include "support/programs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

const char offscreen[] = "QT_QPA_PLATFORM=offscreen";
const char moduleLine[] = "the window module libwinport_qt.so cannot be loaded: ";

// The program alone in a folder of its own: neither beside it nor in ../lib/... is a module.
std::string CopyAlone(const TempDir& dir, const std::string& program) {
  std::filesystem::create_directories(dir.Path("bin"));
  std::string copy = dir.Path("bin/" + program);
  std::filesystem::copy_file(ProgramPath(program), copy);
  return copy;
}

TEST(WindowModule, MissingWithADisplayIsOneLineBeforeTheBoxesInHeadlessForm) {
  for (const Program& program : programs) {
    SCOPED_TRACE(program.name);
    TempDir dir;
    WriteFrames(dir, 3, BmpShape{6, 4});
    ProcessResult result = RunProgram(CopyAlone(dir, program.name),
                                      program.Arguments(3, FrameName(0), program.output),
                                      dir.Root(), {offscreen});
    std::string prefix = std::string(program.caption) + ": " + moduleLine;
    EXPECT_EQ(result.exitStatus, 0);
    ASSERT_EQ(result.standardError.rfind(prefix, 0), 0u) << result.standardError;
    std::string firstLine = result.standardError.substr(0, result.standardError.find('\n') + 1);
    EXPECT_NE(firstLine.find("No such file"), std::string::npos) << firstLine;  // the loader's
    EXPECT_EQ(result.standardError.substr(firstLine.size()), program.Done());
    EXPECT_TRUE(std::filesystem::exists(dir.Path(program.output)));
  }
}

// The dialog's one line names the missing module instead of a display that is there.
TEST(WindowModule, MissingWithADisplayMakesTheDialogLineGiveTheReason) {
  TempDir dir;
  ProcessResult result = RunProgram(CopyAlone(dir, "stackle"), {}, dir.Root(), {offscreen});
  std::string prefix = std::string("Stackle: the dialog cannot be opened: ") + moduleLine;
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardError.rfind(prefix, 0), 0u) << result.standardError;
  EXPECT_EQ(std::count(result.standardError.begin(), result.standardError.end(), '\n'), 1)
      << result.standardError;
}

// Without a display the copy behaves exactly as the program beside its module: nothing is said
// of a module that is never needed.
TEST(WindowModule, MissingWithoutADisplayIsNeverMentioned) {
  TempDir dir;
  ProcessResult result = RunProgram(CopyAlone(dir, "stackle"), {}, dir.Root());
  EXPECT_EQ(result.standardError, "Stackle: the dialog cannot be opened: no display\n");
}

}  // namespace
