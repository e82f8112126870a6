// A program copied away from its window module, with a display: it says once, on standard
// error, that the module cannot be loaded, and goes on as without a display.
#include "support/test_support.h"
#include "support/process.h"
#include "support/programs.h"

#include "winport/user/backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dlfcn.h>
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

// A module of another build beside the program is refused before anything of it is called, with
// the same line as a missing one: one whose version is not the program's, and one made before
// modules said their version. The run goes on as without a display.
TEST(WindowModule, OfAnotherBuildIsRefusedBeforeItIsCalled) {
  for (const char* module : {OTHER_VERSION_MODULE, PREDATES_THE_CHECK_MODULE}) {
    SCOPED_TRACE(module);
    TempDir dir;
    WriteFrames(dir, 3, BmpShape{6, 4});
    std::string copy = CopyAlone(dir, "stackle");
    std::filesystem::copy_file(module, dir.Path("bin/libwinport_qt.so"));
    ProcessResult result = RunProgram(copy, stackle.Arguments(3, FrameName(0), "strip.bmp"),
                                      dir.Root(), {offscreen});
    EXPECT_EQ(result.signal, 0) << "the module was called";
    EXPECT_EQ(result.standardError,
              std::string("Stackle: ") + moduleLine +
                  "it was built for another version of the programs\n" + stackle.Done());
  }
}

// The module checks the call as well: a program of another build, whose version or table size
// is not the module's, gets the same refusal, and the table is left as it was.
TEST(WindowModule, RefusesACallOfAnotherBuild) {
  void* module = dlopen(QT_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  auto connect = reinterpret_cast<bool (*)(uint32_t, size_t, winport::Backend*,
                                           const winport::ProgramIdentity*, std::string*)>(
      dlsym(module, "winport_ConnectQt"));
  ASSERT_NE(connect, nullptr);
  struct Call {
    uint32_t version;
    size_t tableSize;
  };
  for (Call call : {Call{winport::backendVersion + 1, sizeof(winport::Backend)},
                    Call{winport::backendVersion, sizeof(winport::Backend) + sizeof(void*)},
                    Call{winport::backendVersion, sizeof(winport::Backend) - sizeof(void*)}}) {
    winport::Backend table = {};
    std::string failure;
    EXPECT_FALSE(connect(call.version, call.tableSize, &table, nullptr, &failure));
    EXPECT_EQ(failure, winport::AnotherBuildsModule());
    EXPECT_EQ(table.messageBox, nullptr);
  }
}

}  // namespace
