// The output's replacement: the temporary file beside it, its mode, the files of dead runs,
// names with no file, devices, and a move that fails.
#include "../../common/replaced_output.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace {

mode_t ModeOf(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

mode_t CurrentUmask() {
  mode_t mask = umask(0);
  umask(mask);
  return mask;
}

class Replacement : public testing::Test {
 protected:
  std::string Output() const { return dir.Path("strip.bmp"); }
  std::string Temporary(int number) const {
    return dir.Path(".strip.bmp.part" + std::to_string(number));
  }
  TempDir dir;
};

// While this lives, the process's current folder is the one given.
class InFolder {
 public:
  explicit InFolder(const std::string& folder) : before(getcwd(nullptr, 0)) {
    EXPECT_EQ(chdir(folder.c_str()), 0) << folder;
  }
  ~InFolder() {
    EXPECT_EQ(chdir(before), 0) << before;
    free(before);
  }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  char* before;
};

// A name whose last part is empty names a folder, not a file: nothing is made of it, neither
// in the folder, beside it, nor in the current one. Both folders lie in the test's, so that
// whatever were made lands where the test looks.
TEST_F(Replacement, ANameWithNoFileAfterItsFolderIsRefusedAndMakesNothing) {
  const std::string named = dir.Path("named"), current = dir.Path("current");
  ASSERT_EQ(mkdir(named.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(current.c_str(), 0755), 0);
  {
    InFolder inCurrent(current);
    for (const std::string& name : {std::string(), named + "/", dir.Path("missing") + "/",
                                    named + "\\"}) {
      ReplacedOutput replaced;
      EXPECT_EQ(replaced.Create(name.c_str()), INVALID_HANDLE_VALUE) << '"' << name << '"';
    }
  }
  EXPECT_EQ(NamesIn(dir.Root()), (std::vector<std::string>{"current", "named"}));
  EXPECT_EQ(NamesIn(named), std::vector<std::string>{});
  EXPECT_EQ(NamesIn(current), std::vector<std::string>{});
  EXPECT_FALSE(Exists("..part1"));
}

// The temporary's mode as each CreateFileA that opens it returns, before anything else is done
// with the file.
class ModesAsCreated {
 public:
  explicit ModesAsCreated(const std::string& temporary) {
    winport::SetFileCallHook([this, temporary](const std::string& entry) {
      if (entry == "CreateFileA " + temporary.substr(temporary.rfind('/') + 1)) {
        modes.push_back(ModeOf(temporary));
      }
    });
  }
  ~ModesAsCreated() { winport::SetFileCallHook(nullptr); }
  ModesAsCreated(const ModesAsCreated&) = delete;
  ModesAsCreated& operator=(const ModesAsCreated&) = delete;
  std::vector<mode_t> modes;
};

// The temporary file is never readable wider than the output it replaces; a new output's is
// made as creating the output would make it.
TEST_F(Replacement, TheTemporaryFileHasTheOutputsModeFromTheStart) {
  WriteBytes(Output(), Bytes(10, 'o'));
  ASSERT_EQ(chmod(Output().c_str(), 0600), 0);
  {
    ModesAsCreated created(Temporary(1));
    ReplacedOutput replaced;
    HANDLE written = replaced.Create(Output().c_str());
    ASSERT_NE(written, INVALID_HANDLE_VALUE);
    EXPECT_EQ(created.modes, std::vector<mode_t>{0600u}) << "as created";
    EXPECT_EQ(std::string(replaced.WrittenName()), Temporary(1));
    EXPECT_EQ(ModeOf(Temporary(1)), 0600u);
    CloseHandle(written);
  }
  ASSERT_EQ(unlink(Output().c_str()), 0);
  ModesAsCreated created(Temporary(1));
  ReplacedOutput replaced;
  HANDLE written = replaced.Create(Output().c_str());
  ASSERT_NE(written, INVALID_HANDLE_VALUE);
  EXPECT_EQ(created.modes, std::vector<mode_t>{0666u & ~CurrentUmask()}) << "as created";
  EXPECT_EQ(ModeOf(Temporary(1)), 0666u & ~CurrentUmask());
  CloseHandle(written);
}

// Files of dead runs are deleted, the first free number taken; a name that cannot be deleted
// (here a folder) is passed over, not the end of the search.
TEST_F(Replacement, DeadRunsFilesAreDeletedAndWhatCannotBeIsPassedOver) {
  WriteBytes(Temporary(1), Bytes(10, 'd'));
  WriteBytes(Temporary(7), Bytes(10, 'd'));
  WriteBytes(Temporary(99), Bytes(10, 'd'));
  {
    ReplacedOutput replaced;
    HANDLE written = replaced.Create(Output().c_str());
    ASSERT_NE(written, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::string(replaced.WrittenName()), Temporary(1));
    EXPECT_EQ(ReadBytes(Temporary(1)), Bytes{});
    EXPECT_EQ(NamesIn(dir.Root()), std::vector<std::string>{".strip.bmp.part1"});
    CloseHandle(written);
  }
  ASSERT_EQ(mkdir(Temporary(1).c_str(), 0755), 0);
  ReplacedOutput replaced;
  HANDLE written = replaced.Create(Output().c_str());
  ASSERT_NE(written, INVALID_HANDLE_VALUE);
  EXPECT_EQ(std::string(replaced.WrittenName()), Temporary(2));
  CloseHandle(written);
}

// A move that fails leaves no temporary file; one that succeeds is not undone afterwards, so
// another run's new file of the same name survives.
TEST_F(Replacement, AFailedMoveDeletesTheTemporaryAndADoneOneDeletesNothingMore) {
  WriteBytes(Output(), Bytes(10, 'o'));
  {
    ReplacedOutput replaced;
    CloseHandle(replaced.Create(Output().c_str()));
    ASSERT_EQ(unlink(Output().c_str()), 0);
    ASSERT_EQ(mkdir(Output().c_str(), 0755), 0);
    WriteBytes(Output() + "/inside", Bytes(1, 'i'));
    EXPECT_EQ(replaced.Replace(), 0);
    EXPECT_FALSE(Exists(Temporary(1)));
  }
  ASSERT_GT(std::filesystem::remove_all(Output()), 0u);
  {
    ReplacedOutput replaced;
    HANDLE written = replaced.Create(Output().c_str());
    ASSERT_NE(written, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(WriteFile(written, "new", 3, nullptr, nullptr));
    EXPECT_TRUE(replaced.Flush(written));
    CloseHandle(written);
    EXPECT_EQ(replaced.Replace(), 1);
    WriteBytes(Temporary(1), Bytes(5, 'n'));  // another run's, begun after the move
  }
  EXPECT_EQ(ReadBytes(Output()), (Bytes{'n', 'e', 'w'}));
  EXPECT_EQ(ReadBytes(Temporary(1)), Bytes(5, 'n'));
}

// Where in the trace the first entry that starts with call stands (the trace's size: none).
size_t FirstAt(const std::vector<std::string>& trace, const std::string& call) {
  auto found = std::find_if(trace.begin(), trace.end(),
                            [&](const std::string& entry) { return entry.rfind(call, 0) == 0; });
  return static_cast<size_t>(found - trace.begin());
}

// The held output is closed before the move: Windows moves nothing over a file open without
// sharing, where Linux would move over it and say nothing.
TEST_F(Replacement, TheHeldOutputIsClosedBeforeTheTemporaryTakesItsName) {
  WriteBytes(Output(), Bytes(10, 'o'));
  std::vector<std::string> trace;
  winport::SetFileTrace(&trace);
  {
    ReplacedOutput replaced;
    HANDLE written = replaced.Create(Output().c_str());
    ASSERT_NE(written, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(replaced.Flush(written));
    CloseHandle(written);
    EXPECT_EQ(replaced.Replace(), 1);
  }
  winport::SetFileTrace(nullptr);
  size_t moved = std::min(FirstAt(trace, "ReplaceFileA"), FirstAt(trace, "MoveFileExA"));
  ASSERT_LT(moved, trace.size()) << testing::PrintToString(trace);
  EXPECT_LT(FirstAt(trace, "CloseHandle strip.bmp"), moved) << testing::PrintToString(trace);
}

// A device is written in place, through one handle closed once, and stays a device. The node
// is the test's own: a fault cannot replace the machine's /dev/null.
TEST_F(Replacement, ADeviceIsWrittenInPlaceThroughHandlesEachClosedOnce) {
  const std::string device = dir.Path("null");
  if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "no device node can be made here (needs root)";
  }
  std::vector<std::string> trace;
  winport::SetFileTrace(&trace);
  {
    ReplacedOutput replaced;
    HANDLE written = replaced.Create(device.c_str());
    ASSERT_NE(written, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::string(replaced.WrittenName()), device);
    EXPECT_TRUE(replaced.Flush(written));
    CloseHandle(written);
    EXPECT_TRUE(replaced.FlushByName());
    EXPECT_EQ(replaced.Replace(), 1);
  }
  winport::SetFileTrace(nullptr);
  // A handle closed twice shows as a close of no known file.
  auto count = [&](const std::string& call) {
    return std::count_if(trace.begin(), trace.end(),
                         [&](const std::string& entry) { return entry.rfind(call, 0) == 0; });
  };
  EXPECT_EQ(count("CreateFileA null"), 2) << testing::PrintToString(trace);
  EXPECT_EQ(count("CloseHandle"), 2) << testing::PrintToString(trace);
  struct stat status;
  ASSERT_EQ(lstat(device.c_str(), &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode));
  EXPECT_EQ(NamesIn(dir.Root()), std::vector<std::string>{"null"});
}

}  // namespace
