// The output's replacement: the temporary file beside it, its mode, the files of dead runs
// and of live ones, names with no file, long names, links to nothing, a folder moved
// meanwhile, devices, and a move that fails.
#include "common/replaced_output.h"
#include "support/failing_calls.h"
#include "support/process.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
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
  std::string Temporary(long long number = getpid()) const {
    return dir.Path(".strip.bmp.part" + std::to_string(number));
  }
  // A whole run into the output: "new" written and put in its place.
  BOOL WriteNewAndReplace() const {
    ReplacedOutput replaced;
    HANDLE written = replaced.Create(Output().c_str());
    return written != INVALID_HANDLE_VALUE && WriteFile(written, "new", 3, nullptr, nullptr) &&
           replaced.Replace();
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
    ModesAsCreated created(Temporary());
    ReplacedOutput replaced;
    ASSERT_NE(replaced.Create(Output().c_str()), INVALID_HANDLE_VALUE);
    EXPECT_EQ(created.modes, std::vector<mode_t>{0600u}) << "as created";
    EXPECT_EQ(std::string(replaced.WrittenName()), Temporary());
    EXPECT_EQ(ModeOf(Temporary()), 0600u);
  }
  ASSERT_EQ(unlink(Output().c_str()), 0);
  ModesAsCreated created(Temporary());
  ReplacedOutput replaced;
  ASSERT_NE(replaced.Create(Output().c_str()), INVALID_HANDLE_VALUE);
  EXPECT_EQ(created.modes, std::vector<mode_t>{0666u & ~CurrentUmask()}) << "as created";
  EXPECT_EQ(ModeOf(Temporary()), 0666u & ~CurrentUmask());
}

// A leftover is a dead run's when no process has its number: those are deleted, this
// process's own number is taken over, and the file of a live process is left alone, however
// it is held (here not at all, as while a run moves it). A name of this process's number that
// cannot be deleted (here a folder) sends the run to the next number.
TEST_F(Replacement, DeadRunsFilesAreDeletedAndLiveOnesLeftAlone) {
  const pid_t ended = EndedProcessNumber(), alive = getppid();
  ASSERT_GT(ended, 0);
  WriteBytes(Temporary(), Bytes(10, 'd'));
  WriteBytes(Temporary(ended), Bytes(10, 'd'));
  WriteBytes(Temporary(alive), Bytes(10, 'a'));
  WriteBytes(Temporary(4294967295), Bytes(10, 'd'));  // the largest number there can be
  WriteBytes(Temporary(4294967296), Bytes(10, 'n'));  // no process number: no temporary's name
  {
    ReplacedOutput replaced;
    ASSERT_NE(replaced.Create(Output().c_str()), INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::string(replaced.WrittenName()), Temporary());
    EXPECT_EQ(ReadBytes(Temporary()), Bytes{});
    std::vector<std::string> expected{".strip.bmp.part" + std::to_string(getpid()),
                                      ".strip.bmp.part" + std::to_string(alive),
                                      ".strip.bmp.part4294967296"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(NamesIn(dir.Root()), expected);
  }
  ASSERT_EQ(mkdir(Temporary().c_str(), 0755), 0);
  ReplacedOutput replaced;
  ASSERT_NE(replaced.Create(Output().c_str()), INVALID_HANDLE_VALUE);
  EXPECT_EQ(std::string(replaced.WrittenName()), Temporary(getpid() + 1));
}

// A move that fails leaves no temporary file; one that succeeds is not undone afterwards, so
// a file of the same name made after it survives.
TEST_F(Replacement, AFailedMoveDeletesTheTemporaryAndADoneOneDeletesNothingMore) {
  WriteBytes(Output(), Bytes(10, 'o'));
  {
    ReplacedOutput replaced;
    ASSERT_NE(replaced.Create(Output().c_str()), INVALID_HANDLE_VALUE);
    ASSERT_EQ(unlink(Output().c_str()), 0);
    ASSERT_EQ(mkdir(Output().c_str(), 0755), 0);
    WriteBytes(Output() + "/inside", Bytes(1, 'i'));
    EXPECT_EQ(replaced.Replace(), 0);
    EXPECT_FALSE(Exists(Temporary()));
  }
  ASSERT_GT(std::filesystem::remove_all(Output()), 0u);
  {
    ReplacedOutput replaced;
    HANDLE written = replaced.Create(Output().c_str());
    ASSERT_NE(written, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(WriteFile(written, "new", 3, nullptr, nullptr));
    EXPECT_TRUE(replaced.Flush());
    EXPECT_EQ(replaced.Replace(), 1);
    WriteBytes(Temporary(), Bytes(5, 'n'));  // made after the move
  }
  EXPECT_EQ(ReadBytes(Output()), (Bytes{'n', 'e', 'w'}));
  EXPECT_EQ(ReadBytes(Temporary()), Bytes(5, 'n'));
}

// Where in the trace the first entry that starts with call stands (the trace's size: none).
size_t FirstAt(const std::vector<std::string>& trace, const std::string& call) {
  auto found = std::find_if(trace.begin(), trace.end(),
                            [&](const std::string& entry) { return entry.rfind(call, 0) == 0; });
  return static_cast<size_t>(found - trace.begin());
}

// The output is only looked at, never held through the run, so that runs into it never refuse
// each other; the written file is held from its creation and closed before it takes the name,
// as Windows moves no file an open without delete sharing holds.
TEST_F(Replacement, TheOutputIsLetGoAtOnceAndTheWrittenFileHeldUntilItsMove) {
  WriteBytes(Output(), Bytes(10, 'o'));
  std::vector<std::string> trace;
  winport::SetFileTrace(&trace);
  {
    ReplacedOutput replaced;
    ASSERT_NE(replaced.Create(Output().c_str()), INVALID_HANDLE_VALUE);
    HANDLE again = CreateFileA(Output().c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(again, INVALID_HANDLE_VALUE) << "the output is still held";
    CloseHandle(again);
    EXPECT_FALSE(DeleteFileA(Temporary().c_str())) << "the written file is not held";
    EXPECT_TRUE(replaced.Flush());
    EXPECT_EQ(replaced.Replace(), 1);
  }
  winport::SetFileTrace(nullptr);
  const std::string temporary = ".strip.bmp.part" + std::to_string(getpid());
  size_t moved = FirstAt(trace, "ReplaceFileA " + temporary + " strip.bmp");
  ASSERT_LT(moved, trace.size()) << testing::PrintToString(trace);
  EXPECT_EQ(FirstAt(trace, "CloseHandle strip.bmp"),
            FirstAt(trace, "CreateFileA " + temporary) + 1)
      << testing::PrintToString(trace);
  EXPECT_EQ(FirstAt(trace, "CloseHandle " + temporary), moved - 1)
      << testing::PrintToString(trace);
  EXPECT_EQ(FirstAt(trace, "FlushFileBuffers " + temporary), moved - 2)
      << testing::PrintToString(trace);
}

// Output names up to the longest the file system takes: the temporary's name keeps as much of
// the output's as fits, cut before a character's continuation bytes, and the next run finds a
// dead run's leftover of that name.
TEST_F(Replacement, NamesAsLongAsTheFileSystemTakesAreWrittenAndTheirLeftoversFound) {
  const std::string multibyte = "\xC3\xA9";  // é in UTF-8
  for (const std::string& name :
       {std::string(255 - 4, 'n') + ".bmp", std::string(239, 'c') + ".bmp",
        std::string(238, 'u') + multibyte + ".bmp", std::string(2, 'u') + ".bmp"}) {
    SCOPED_TRACE(name.size());
    TempDir folder;
    const std::string output = folder.Path(name);
    const Bytes old(7, 'o');
    WriteBytes(output, old);
    const pid_t ended = EndedProcessNumber();
    std::string leftover;
    {
      ReplacedOutput replaced;
      HANDLE written = replaced.Create(output.c_str());
      ASSERT_NE(written, INVALID_HANDLE_VALUE);
      std::string temporary = replaced.WrittenName();
      temporary = temporary.substr(temporary.rfind('/') + 1);
      const std::string suffix = ".part" + std::to_string(getpid());
      EXPECT_LE(temporary.size(), 255u);
      ASSERT_GT(temporary.size(), suffix.size() + 1);
      EXPECT_EQ(temporary.substr(temporary.size() - suffix.size()), suffix);
      std::string kept = temporary.substr(1, temporary.size() - suffix.size() - 1);
      EXPECT_EQ(name.compare(0, kept.size(), kept), 0) << kept;
      EXPECT_EQ(kept.size() == name.size(), name.size() + 16 <= 255) << kept;
      EXPECT_NE(static_cast<unsigned char>(name[kept.size()]) & 0xC0, 0x80) << "a cut character";
      leftover = folder.Path("." + kept + ".part" + std::to_string(ended));
      ASSERT_TRUE(WriteFile(written, "new", 3, nullptr, nullptr));
      EXPECT_EQ(replaced.Replace(), 1);
    }
    EXPECT_EQ(ReadBytes(output), (Bytes{'n', 'e', 'w'}));
    WriteBytes(leftover, Bytes(3, 'l'));
    {
      ReplacedOutput replaced;
      ASSERT_NE(replaced.Create(output.c_str()), INVALID_HANDLE_VALUE);
      EXPECT_FALSE(Exists(leftover)) << "the dead run's file stays";
    }
    EXPECT_EQ(NamesIn(folder.Root()), std::vector<std::string>{name});
  }
}

// A link to nothing is refused: written beside, the link would become a plain file and what it
// names would never be made. A link to a file leads the replacement to that file.
TEST_F(Replacement, ALinkToNothingIsRefusedAndALinkToAFileKept) {
  ASSERT_EQ(symlink("missing.bmp", Output().c_str()), 0);
  {
    ReplacedOutput replaced;
    EXPECT_EQ(replaced.Create(Output().c_str()), INVALID_HANDLE_VALUE);
  }
  EXPECT_EQ(NamesIn(dir.Root()), std::vector<std::string>{"strip.bmp"});
  WriteBytes(dir.Path("missing.bmp"), Bytes(3, 'o'));
  {
    ReplacedOutput replaced;
    HANDLE written = replaced.Create(Output().c_str());
    ASSERT_NE(written, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(WriteFile(written, "new", 3, nullptr, nullptr));
    EXPECT_EQ(replaced.Replace(), 1);
  }
  char link[64] = {};
  ASSERT_GT(readlink(Output().c_str(), link, sizeof link - 1), 0);
  EXPECT_STREQ(link, "missing.bmp");
  EXPECT_EQ(ReadBytes(dir.Path("missing.bmp")), (Bytes{'n', 'e', 'w'}));
}

// The output's folder moved while the run wrote: the temporary file is deleted where it now
// is, whether the run failed before its move or the move found no folder.
TEST_F(Replacement, ATemporaryWhoseFolderMovedIsDeletedWhereItIs) {
  for (bool moves : {false, true}) {
    SCOPED_TRACE(moves ? "at the move" : "after a failure");
    const std::string before = dir.Path("before"), after = dir.Path("after");
    ASSERT_EQ(mkdir(before.c_str(), 0755), 0);
    {
      ReplacedOutput replaced;
      ASSERT_NE(replaced.Create((before + "/strip.bmp").c_str()), INVALID_HANDLE_VALUE);
      ASSERT_EQ(rename(before.c_str(), after.c_str()), 0);
      if (moves) {
        EXPECT_EQ(replaced.Replace(), 0);
      }
    }
    EXPECT_EQ(NamesIn(after), std::vector<std::string>{});
    EXPECT_FALSE(Exists(before));
    ASSERT_EQ(rmdir(after.c_str()), 0);
  }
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
    ASSERT_NE(replaced.Create(device.c_str()), INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::string(replaced.WrittenName()), device);
    EXPECT_TRUE(replaced.Flush());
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

size_t OpenDescriptors() { return NamesIn("/proc/self/fd").size(); }

// Every run asks the folder for its output's family and opens its temporary: twenty runs, over
// leftovers and not, leave no descriptor or search behind, so a dialog session does not pile
// them up.
TEST_F(Replacement, RunsLeaveNoDescriptorOpen) {
  const size_t before = OpenDescriptors();
  for (int run = 0; run < 20; ++run) {
    if (run % 2 == 0) WriteBytes(Temporary(EndedProcessNumber()), Bytes(3, 'l'));
    ReplacedOutput replaced;
    ASSERT_NE(replaced.Create(Output().c_str()), INVALID_HANDLE_VALUE);
    if (run % 3 != 0) {
      EXPECT_EQ(replaced.Replace(), 1);
    }
  }
  EXPECT_EQ(OpenDescriptors(), before);
}

// Names at the limit of the buffers: a name of 4095 bytes is taken as far as its temporary's
// name fits, one of 4096 is refused, and neither reads or writes past a buffer (the sanitizers'
// build sees that). A temporary's name of exactly 4095 bytes is made.
TEST_F(Replacement, NamesAtTheBufferLimitAreRefusedOrTakenWhole) {
  InFolder inRoot(dir.Root());
  // Folders of 250 bytes, then one that leaves 150 bytes for the file's name.
  std::string path;
  while (path.size() + 251 <= 3800) path += std::string(250, 'f') + "/";
  path += std::string(4095 - 150 - path.size() - 1, 'g') + "/";
  ASSERT_TRUE(std::filesystem::create_directories(path)) << path.size();
  const std::string suffix = ".part" + std::to_string(getpid());
  // The file name that makes the temporary's path exactly 4095 bytes, then the whole name 4095
  // and 4096 bytes long.
  const std::string fits = path + std::string(4095 - path.size() - 1 - suffix.size(), 'n');
  ASSERT_LT(fits.size() - path.size() + 16, 255u) << "a name the file system takes";
  {
    ReplacedOutput replaced;
    ASSERT_NE(replaced.Create(fits.c_str()), INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::string(replaced.WrittenName()).size(), 4095u);
  }
  for (size_t length : {4095u, 4096u, 5000u}) {
    SCOPED_TRACE(length);
    const std::string name = path + std::string(length - path.size(), 'n');
    ReplacedOutput replaced;
    EXPECT_EQ(replaced.Create(name.c_str()), INVALID_HANDLE_VALUE);
  }
  EXPECT_EQ(NamesIn(path), std::vector<std::string>{});
}

// The ending routine deletes the temporary only while a run writes it: once moved, a console
// event or a signal (here SIGINT, in a child of the test's own) leaves alone whatever has that
// name now.
TEST_F(Replacement, AnEndAfterTheMoveDeletesNothing) {
  pid_t child = ForkRunning([this] {
    ReplacedOutput replaced;
    if (replaced.Create(Output().c_str()) == INVALID_HANDLE_VALUE || !replaced.Replace()) {
      return 2;
    }
    WriteBytes(Temporary(), Bytes(4, 'k'));  // whatever has the child's name after the move
    raise(SIGINT);
    return 3;  // not reached: the signal ends the child
  });
  ASSERT_GT(child, 0);
  int status = WaitForChild(child);
  const std::string later = Temporary(child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  EXPECT_EQ(ReadBytes(later), Bytes(4, 'k'));
  EXPECT_TRUE(Exists(Output()));
}

// An output its user may write but not read (mode 0200) is no model, but is replaced all the
// same, and keeps its mode. Run as another user than root, in a child of the test's own, since
// root reads every file.
TEST_F(Replacement, AnOutputThatMayOnlyBeWrittenIsReplaced) {
  const passwd* nobody = getpwnam("nobody");
  if (geteuid() != 0 || nobody == nullptr) GTEST_SKIP() << "only root can become nobody";
  const std::string folder = dir.Path("shared"), output = folder + "/strip.bmp";
  ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
  ASSERT_EQ(chmod(dir.Root().c_str(), 0755), 0);
  WriteBytes(output, Bytes(10, 'o'));
  ASSERT_EQ(chown(output.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  ASSERT_EQ(chmod(output.c_str(), 0200), 0);
  const uid_t user = nobody->pw_uid;
  const gid_t group = nobody->pw_gid;
  pid_t child = ForkRunning([&] {
    if (setgid(group) != 0 || setuid(user) != 0) return 5;
    if (access(folder.c_str(), W_OK | X_OK) != 0) return 6;
    ReplacedOutput replaced;
    HANDLE written = replaced.Create(output.c_str());
    if (written == INVALID_HANDLE_VALUE) return 2;
    if (!WriteFile(written, "new", 3, nullptr, nullptr)) return 3;
    return replaced.Replace() ? 0 : 4;
  });
  int status = WaitForChild(child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 6) {
    GTEST_SKIP() << "nobody cannot reach the test's folder: a folder above it is closed to "
                    "other users";
  }
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: refused, 3: not written, 4: not moved, 5: no nobody";
  EXPECT_EQ(ReadBytes(output), (Bytes{'n', 'e', 'w'}));
  EXPECT_EQ(ModeOf(output), 0200u);
}

// What the output had that cannot be given to its replacement (here an extended attribute, as
// on a file system that takes no more of them) is left behind, as Windows leaves a merge that
// fails: the run still replaces the output, with its mode.
TEST_F(Replacement, AnAttributeThatCannotBeCarriedDoesNotStopTheReplacement) {
  WriteBytes(Output(), Bytes(10, 'o'));
  ASSERT_EQ(chmod(Output().c_str(), 0640), 0);
  const char origin[] = "cam2";
  if (lsetxattr(Output().c_str(), "user.origin", origin, sizeof origin - 1, 0) != 0) {
    GTEST_SKIP() << "this file system refuses user attributes: " << std::strerror(errno);
  }
  const std::vector<long> setAttribute = {__NR_setxattr, __NR_lsetxattr, __NR_fsetxattr};
  EXPECT_EQ(ExitCodeWithFailing(setAttribute, ENOSPC, ERROR_SUCCESS,
                                [&] { return WriteNewAndReplace(); }),
            1) << failingExits;
  EXPECT_EQ(ReadBytes(Output()), (Bytes{'n', 'e', 'w'}));
  EXPECT_EQ(ModeOf(Output()), 0640u);
  EXPECT_TRUE(TemporariesIn(dir.Root(), "strip.bmp").empty());
}

// Where the system's replacement fails for another reason than a vanished output (here the
// written file cannot be opened again to be given the output's attributes), the output is left
// as it was: never replaced by a plain move that would drop its owner, mode and attributes.
TEST_F(Replacement, AReplacementThatFailsIsNotDoneByAPlainMove) {
  WriteBytes(Output(), Bytes(10, 'o'));
  ASSERT_EQ(chmod(Output().c_str(), 0640), 0);
  pid_t child = ForkRunning([&] {
    ReplacedOutput replaced;
    HANDLE written = replaced.Create(Output().c_str());
    if (written == INVALID_HANDLE_VALUE || !WriteFile(written, "new", 3, nullptr, nullptr)) {
      return 2;
    }
    if (!FailSystemCalls({__NR_open, __NR_openat}, EACCES)) return 3;
    return replaced.Replace() ? 1 : 0;
  });
  int status = WaitForChild(child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << failingExits;
  EXPECT_EQ(ReadBytes(Output()), Bytes(10, 'o'));
  EXPECT_EQ(ModeOf(Output()), 0640u);
}

// A new output's name must reach the disk too: where its folder cannot be flushed (a disk
// that fails the sync), the run is told, though the name is in place, for it may not outlive a
// crash, with the sync's error. (The file itself is flushed through Flush, which this run does
// not ask for.)
TEST_F(Replacement, ANewOutputsFolderIsFlushedAndAFailedFlushIsReported) {
  const std::vector<long> sync = {__NR_fsync};
  EXPECT_EQ(ExitCodeWithFailing(sync, EIO, ERROR_IO_DEVICE,
                                [&] { return WriteNewAndReplace(); }),
            0) << failingExits;
}

}  // namespace
