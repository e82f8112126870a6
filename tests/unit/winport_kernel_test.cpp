// winport's files, number conversion and formatting, as the programs rely on them.
#include "support/avi_movies.h"
#include "support/failing_calls.h"
#include "support/process.h"
#include "support/test_support.h"

#include "winport/kernel/console_control.h"
#include "winport/kernel/file_descriptors.h"
#include "winport/kernel/long_io.h"

#include <stdlib.h>
#include <windows.h>

#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

HANDLE OpenForReading(const std::string& path, DWORD share = 0) {
  return CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

HANDLE CreateAlways(const std::string& path) {
  return CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(WinportFiles, ShareModeZeroHoldsTheFileAgainstEveryOtherOpen) {
  TempDir dir;
  WriteBytes(dir.Path("held.bmp"), Bytes{1, 2, 3});
  HANDLE held = OpenForReading(dir.Path("held.bmp"));
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(OpenForReading(dir.Path("held.bmp")), INVALID_HANDLE_VALUE);
  EXPECT_EQ(OpenForReading(dir.Path("held.bmp"), FILE_SHARE_READ), INVALID_HANDLE_VALUE);
  // A create that loses to the holder must not have emptied the file first.
  EXPECT_EQ(CreateAlways(dir.Path("held.bmp")), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(ReadBytes(dir.Path("held.bmp")), (Bytes{1, 2, 3}));
  CloseHandle(held);
  HANDLE again = OpenForReading(dir.Path("held.bmp"));
  EXPECT_NE(again, INVALID_HANDLE_VALUE);
  CloseHandle(again);
}

const std::vector<long> fsyncCall = {__NR_fsync};

// Two opens of one file as Windows' sharing decides them: together exactly when each shares
// what the other does (read or write), in either order.
struct ShareOpen {
  const char* name;
  DWORD access;
  DWORD share;
};

const ShareOpen readerSharingRead{"reader sharing read", GENERIC_READ, FILE_SHARE_READ};
const ShareOpen readerSharingAll{"reader sharing all", GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE};
const ShareOpen readerSharingWrite{"reader sharing write", GENERIC_READ, FILE_SHARE_WRITE};
const ShareOpen readerAlone{"reader sharing nothing", GENERIC_READ, 0};
const ShareOpen writerAlone{"writer sharing nothing", GENERIC_WRITE, 0};
const ShareOpen writerSharingRead{"writer sharing read", GENERIC_WRITE, FILE_SHARE_READ};
const ShareOpen writerSharingWrite{"writer sharing write", GENERIC_WRITE, FILE_SHARE_WRITE};
const ShareOpen writerSharingAll{"writer sharing all", GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE};

HANDLE OpenShared(const std::string& path, const ShareOpen& open) {
  return CreateFileA(path.c_str(), open.access, open.share, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

struct SharePair {
  ShareOpen first, second;
  bool together;
};

TEST(WinportFiles, SharingAdmitsASecondOpenExactlyWhenBothShareWhatTheOtherDoes) {
  const SharePair pairs[] = {
      {readerSharingRead, readerSharingRead, true},
      {readerSharingRead, readerSharingAll, true},
      {readerSharingAll, readerSharingAll, true},
      {writerSharingWrite, writerSharingWrite, true},
      {readerSharingAll, writerSharingAll, true},
      {readerSharingRead, writerAlone, false},
      {readerSharingRead, writerSharingRead, false},
      {readerSharingRead, readerAlone, false},
      {readerSharingRead, readerSharingWrite, false},
      {writerSharingRead, writerSharingRead, false},
      // Locks alone would let these two share: the reader's lease refuses the writer.
      {readerSharingRead, writerSharingWrite, false},
      {readerSharingRead, writerSharingAll, false},
      {writerAlone, readerAlone, false},
  };
  TempDir dir;
  const std::string path = dir.Path("frame.bmp");
  WriteBytes(path, Bytes{1, 2, 3});
  for (const SharePair& pair : pairs) {
    for (bool swapped : {false, true}) {
      const ShareOpen& first = swapped ? pair.second : pair.first;
      const ShareOpen& second = swapped ? pair.first : pair.second;
      SCOPED_TRACE(std::string(first.name) + ", then " + second.name);
      HANDLE held = OpenShared(path, first);
      ASSERT_NE(held, INVALID_HANDLE_VALUE);
      HANDLE joined = OpenShared(path, second);
      EXPECT_EQ(joined != INVALID_HANDLE_VALUE, pair.together);
      if (joined != INVALID_HANDLE_VALUE) {
        CloseHandle(joined);
      } else {
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
      }
      CloseHandle(held);
    }
  }
  EXPECT_EQ(ReadBytes(path), (Bytes{1, 2, 3}));
}

// Another process holding path open for writing, as a shell's `exec 3>>path` does, and taking
// no lock: from the constructor's return until this ends.
class OtherProcessWriting {
 public:
  explicit OtherProcessWriting(const std::string& path) {
    int ready[2], release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) return;
    child = ForkRunning([&] {
      close(ready[0]), close(release[1]);
      int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
      char opened = fd >= 0 ? 'y' : 'n';
      char end;
      return write(ready[1], &opened, 1) == 1 && read(release[0], &end, 1) == 0 ? 0 : 1;
    });
    close(ready[1]), close(release[0]);
    releaseEnd = release[1];
    char opened = 'n';
    holding = read(ready[0], &opened, 1) == 1 && opened == 'y';
    close(ready[0]);
  }
  ~OtherProcessWriting() {
    close(releaseEnd);
    if (child > 0) WaitForChild(child);
  }
  bool Holding() const { return holding; }

 private:
  pid_t child = -1;
  int releaseEnd = -1;
  bool holding = false;
};

struct OpenBesideAWriter {
  const char* name;
  DWORD share;
  bool leasesRefused;
  bool opens;
};

TEST(WinportLeases, AReaderThatDoesNotShareWriteIsRefusedAFileAnotherProcessWrites) {
  const OpenBesideAWriter cases[] = {
      {"sharing read", FILE_SHARE_READ, false, false},
      {"sharing nothing", 0, false, false},
      {"sharing read and write", FILE_SHARE_READ | FILE_SHARE_WRITE, false, true},
      // Without a lease (another user's file, a file system without leases) it goes on.
      {"sharing read, no lease granted", FILE_SHARE_READ, true, true},
  };
  TempDir dir;
  const std::string path = dir.Path("frame.bmp");
  WriteBytes(path, Bytes{1, 2, 3});
  OtherProcessWriting writer(path);
  ASSERT_TRUE(writer.Holding());
  for (const OpenBesideAWriter& beside : cases) {
    SCOPED_TRACE(beside.name);
    winport::SetLeasesRefused(beside.leasesRefused);
    HANDLE reader = CreateFileA(path.c_str(), GENERIC_READ, beside.share, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    winport::SetLeasesRefused(false);
    EXPECT_EQ(reader != INVALID_HANDLE_VALUE, beside.opens);
    if (reader != INVALID_HANDLE_VALUE) {
      CloseHandle(reader);
    } else {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    }
  }
}

// The kernel breaks a read lease for a writer that waits: it signals the holder, which must
// live through it, and keeps the writer waiting until the holder closes.
TEST(WinportLeases, AnotherProcessWritesALeasedFrameOnlyOnceTheReaderHasClosedIt) {
  TempDir dir;
  const std::string path = dir.Path("frame.bmp");
  WriteBytes(path, Bytes{1});
  HANDLE reader = OpenShared(path, readerSharingRead);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  int leased = winport::DescriptorOf(reader);
  ASSERT_EQ(fcntl(leased, F_GETLEASE), F_RDLCK);
  std::atomic<bool> written{false};
  ProcessResult appended;
  std::thread writer([&] {
    appended = RunProgram("/bin/sh", {"-c", "printf w >> frame.bmp"}, dir.Root());
    written = true;
  });
  // A breaking lease reads as the type it is being broken to: the writer is in its open.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (fcntl(leased, F_GETLEASE) == F_RDLCK && !written &&
         std::chrono::steady_clock::now() < deadline) {
    usleep(1000);
  }
  EXPECT_EQ(fcntl(leased, F_GETLEASE), F_UNLCK);
  EXPECT_FALSE(written);
  EXPECT_EQ(ReadBytes(path), Bytes{1});
  CloseHandle(reader);
  writer.join();
  EXPECT_EQ(appended.exitStatus, 0);
  EXPECT_EQ(ReadBytes(path), (Bytes{1, 'w'}));
}

TEST(WinportFiles, DevicesTakeNoShareModes) {
  // A lock on /dev/null would hold it against every process on the machine, not one file.
  TempDir dir;
  const std::string null = MakeDeviceNode(dir, "null", 1, 3);
  if (null.empty()) GTEST_SKIP() << "no device node can be made here (needs root)";
  HANDLE first = CreateAlways(null);
  HANDLE second = CreateAlways(null);
  EXPECT_NE(first, INVALID_HANDLE_VALUE);
  EXPECT_NE(second, INVALID_HANDLE_VALUE);
  CloseHandle(first);
  CloseHandle(second);
}

TEST(WinportFiles, CreateAlwaysEmptiesAnExistingFileAndCreatesAMissingOne) {
  TempDir dir;
  WriteBytes(dir.Path("old.bmp"), Bytes(100, 7));
  for (const char* name : {"old.bmp", "new.bmp"}) {
    HANDLE file = CreateAlways(dir.Path(name));
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << name;
    DWORD done = 0;
    EXPECT_TRUE(WriteFile(file, "BM", 2, &done, nullptr));
    EXPECT_EQ(done, 2u);
    CloseHandle(file);
    EXPECT_EQ(ReadBytes(dir.Path(name)), (Bytes{'B', 'M'})) << name;
  }
}

TEST(WinportFiles, ReadsGiveFullCountsOrTheShorterRestAtTheEnd) {
  TempDir dir;
  WriteBytes(dir.Path("five"), Bytes{1, 2, 3, 4, 5});
  HANDLE file = OpenForReading(dir.Path("five"));
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  uint8_t buffer[8] = {};
  DWORD done = 99;
  EXPECT_TRUE(ReadFile(file, buffer, 3, &done, nullptr));
  EXPECT_EQ(done, 3u);
  EXPECT_TRUE(ReadFile(file, buffer, 8, &done, nullptr));
  EXPECT_EQ(done, 2u);
  EXPECT_EQ(buffer[0], 4);
  EXPECT_TRUE(ReadFile(file, buffer, 8, &done, nullptr));
  EXPECT_EQ(done, 0u);
  DWORD high = 1;
  EXPECT_EQ(GetFileSize(file, &high), 5u);
  EXPECT_EQ(high, 0u);
  CloseHandle(file);
}

TEST(WinportFiles, OnlyFilesOpenNotFoldersPipesOrMissingNames) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.Path("pipe").c_str(), 0600), 0);
  for (const std::string& name : {dir.Root(), dir.Path("pipe"), dir.Path("missing/new.bmp"),
                                  std::string()}) {
    EXPECT_EQ(OpenForReading(name), INVALID_HANDLE_VALUE) << name;  // a pipe must not hang
    EXPECT_EQ(CreateAlways(name), INVALID_HANDLE_VALUE) << name;
  }
  EXPECT_EQ(OpenForReading(dir.Path("missing")), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(WinportFiles, IdentityIsTheSameThroughAnotherSpellingOrALink) {
  TempDir dir;
  WriteBytes(dir.Path("a.bmp"), Bytes{1});
  ASSERT_EQ(symlink("a.bmp", dir.Path("link.bmp").c_str()), 0);
  BY_HANDLE_FILE_INFORMATION info[3];
  const std::string names[3] = {dir.Path("a.bmp"), dir.Root() + "/./a.bmp", dir.Path("link.bmp")};
  for (int at = 0; at < 3; ++at) {
    HANDLE file = CreateFileA(names[at].c_str(), 0, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(GetFileInformationByHandle(file, &info[at]));
    CloseHandle(file);
  }
  for (int at = 1; at < 3; ++at) {
    EXPECT_EQ(info[at].dwVolumeSerialNumber, info[0].dwVolumeSerialNumber);
    EXPECT_EQ(info[at].nFileIndexLow, info[0].nFileIndexLow);
    EXPECT_EQ(info[at].nFileIndexHigh, info[0].nFileIndexHigh);
  }
}

TEST(WinportFiles, CreateNewMakesOnlyAFileThatIsNotThereNorBehindALink) {
  TempDir dir;
  HANDLE made = CreateFileA(dir.Path("new.tmp").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(made, INVALID_HANDLE_VALUE);
  CloseHandle(made);
  WriteBytes(dir.Path("kept.bmp"), Bytes{1, 2});
  ASSERT_EQ(symlink("nowhere.bmp", dir.Path("dangling").c_str()), 0);
  for (const char* name : {"new.tmp", "kept.bmp", "dangling"}) {
    EXPECT_EQ(CreateFileA(dir.Path(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr),
              INVALID_HANDLE_VALUE) << name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS)) << name;
  }
  EXPECT_EQ(ReadBytes(dir.Path("kept.bmp")), (Bytes{1, 2}));
  EXPECT_FALSE(Exists(dir.Path("nowhere.bmp")));
}

// The umask a test asks for, until it ends.
class Umask {
 public:
  explicit Umask(mode_t mask) : saved(umask(mask)) {}
  ~Umask() { umask(saved); }

 private:
  mode_t saved;
};

mode_t ModeOf(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

struct TemplateCase {
  const char* name;
  DWORD disposition;
  bool exists;          // the created name is there beforehand, mode 0604
  mode_t templateMode;  // 0: no template
  mode_t mask;
  mode_t mode;
};

TEST(WinportFiles, ANewFileTakesItsTemplatesPermissionsNeverAWiderDefault) {
  const TemplateCase cases[] = {
      {"new file from a 0600 template", CREATE_NEW, false, 0600, 022, 0600},
      {"always, from a 0640 template", CREATE_ALWAYS, false, 0640, 022, 0640},
      {"the umask still applies", CREATE_NEW, false, 0666, 027, 0640},
      {"no template: the default", CREATE_NEW, false, 0, 022, 0644},
      {"no template, no umask", CREATE_ALWAYS, false, 0, 0, 0666},
      {"an existing file keeps its own", CREATE_ALWAYS, true, 0600, 022, 0604},
  };
  for (const TemplateCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    HANDLE model = nullptr;
    if (c.templateMode != 0) {
      WriteBytes(dir.Path("output.bmp"), Bytes{1});
      ASSERT_EQ(chmod(dir.Path("output.bmp").c_str(), c.templateMode), 0);
      model = OpenShared(dir.Path("output.bmp"), writerAlone);
      ASSERT_NE(model, INVALID_HANDLE_VALUE);
    }
    if (c.exists) {
      WriteBytes(dir.Path("new.bmp"), Bytes{2});
      ASSERT_EQ(chmod(dir.Path("new.bmp").c_str(), 0604), 0);
    }
    Umask mask(c.mask);
    HANDLE made = CreateFileA(dir.Path("new.bmp").c_str(), GENERIC_WRITE, 0, nullptr,
                              c.disposition, FILE_ATTRIBUTE_NORMAL, model);
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    CloseHandle(made);
    if (model != nullptr) CloseHandle(model);
    EXPECT_EQ(ModeOf(dir.Path("new.bmp")), c.mode);
  }
}

TEST(WinportFiles, MoveReplacesOnlyWhenAskedAndTheMovedFileKeepsItsOwnPermissions) {
  TempDir dir;
  WriteBytes(dir.Path("new"), Bytes{'n'});
  WriteBytes(dir.Path("old"), Bytes{'o'});
  ASSERT_EQ(chmod(dir.Path("new").c_str(), 0600), 0);
  ASSERT_EQ(chmod(dir.Path("old").c_str(), 0604), 0);
  EXPECT_FALSE(MoveFileExA(dir.Path("new").c_str(), dir.Path("old").c_str(), 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(ReadBytes(dir.Path("old")), Bytes{'o'});
  ASSERT_TRUE(MoveFileExA(dir.Path("new").c_str(), dir.Path("old").c_str(),
                          MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(ReadBytes(dir.Path("old")), Bytes{'n'});
  EXPECT_FALSE(Exists(dir.Path("new")));
  EXPECT_EQ(ModeOf(dir.Path("old")), 0600u);  // a plain rename: ReplaceFileA carries the mode
  // A folder is no file to replace; a missing source moves nothing.
  ASSERT_EQ(mkdir(dir.Path("folder").c_str(), 0755), 0);
  EXPECT_FALSE(MoveFileExA(dir.Path("old").c_str(), dir.Path("folder").c_str(),
                           MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(MoveFileExA(dir.Path("gone").c_str(), dir.Path("old").c_str(),
                           MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(ReadBytes(dir.Path("old")), Bytes{'n'});
}

// Write-through syncs the new name's folder: a disk that fails that sync fails the move (the
// name is already given), and a move that did not ask syncs nothing.
TEST(WinportFiles, MoveWriteThroughSyncsTheFolderAndReportsItsDisksFailure) {
  TempDir dir;
  const std::string moved = dir.Path(".strip.bmp.part1"), output = dir.Path("strip.bmp");
  for (uint8_t round : {1, 2}) {  // a new name, then one replaced
    WriteBytes(moved, Bytes{round});
    ASSERT_TRUE(MoveFileExA(moved.c_str(), output.c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ(ReadBytes(output), Bytes{round});
    EXPECT_FALSE(Exists(moved));
  }
  WriteBytes(moved, Bytes{'f'});
  EXPECT_EQ(ExitCodeWithFailing(fsyncCall, EIO, ERROR_IO_DEVICE, [&] {
              return MoveFileExA(moved.c_str(), output.c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
            }),
            0) << failingExits;
  EXPECT_EQ(ReadBytes(output), Bytes{'f'});
  WriteBytes(moved, Bytes{'g'});
  EXPECT_EQ(ExitCodeWithFailing(fsyncCall, EIO, ERROR_IO_DEVICE, [&] {
              return MoveFileExA(moved.c_str(), output.c_str(), MOVEFILE_REPLACE_EXISTING);
            }),
            1) << failingExits;
  EXPECT_EQ(ReadBytes(output), Bytes{'g'});
}

// An output replaced by the file written beside it: the output 'o', mode 0640, the
// replacement 'n', mode 0600, as CreateFileA made it.
class WinportReplace : public testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(output, Bytes{'o'});
    ASSERT_EQ(chmod(output.c_str(), 0640), 0);
    WriteBytes(written, Bytes{'n'});
    ASSERT_EQ(chmod(written.c_str(), 0600), 0);
  }
  BOOL Replace(DWORD flags = 0) {
    return ReplaceFileA(output.c_str(), written.c_str(), nullptr, flags, nullptr, nullptr);
  }
  void ExpectReplaced() {
    EXPECT_EQ(ReadBytes(output), Bytes{'n'});
    EXPECT_FALSE(Exists(written));
  }
  void ExpectNothingMoved() {
    EXPECT_EQ(ReadBytes(output), Bytes{'o'});
    EXPECT_EQ(ReadBytes(written), Bytes{'n'});
  }

  TempDir dir;
  const std::string output = dir.Path("strip.bmp");
  const std::string written = dir.Path(".strip.bmp.part1");
};

// The attribute's value, or nullopt where the file has none.
std::optional<Bytes> AttributeOf(const std::string& path, const char* name) {
  Bytes value(65536);
  ssize_t size = lgetxattr(path.c_str(), name, value.data(), value.size());
  if (size < 0) return std::nullopt;
  value.resize(static_cast<size_t>(size));
  return value;
}

TEST_F(WinportReplace, TheReplacementTakesTheOutputsModeAndItsNameAtOnce) {
  ASSERT_EQ(chmod(output.c_str(), 02751), 0);  // set-id bits too
  ASSERT_TRUE(Replace());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  ExpectReplaced();
  EXPECT_EQ(ModeOf(output), 02751u);
}

TEST_F(WinportReplace, TheReplacementTakesTheOutputsOwnerAndGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  ASSERT_EQ(chown(output.c_str(), 65534, 65534), 0);  // nobody:nogroup
  ASSERT_EQ(chmod(output.c_str(), 04750), 0);
  ASSERT_TRUE(Replace());
  ExpectReplaced();
  struct stat status;
  ASSERT_EQ(stat(output.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 65534u);
  EXPECT_EQ(status.st_gid, 65534u);
  EXPECT_EQ(status.st_mode & 07777, 04750u);
}

TEST_F(WinportReplace, TheReplacementTakesTheOutputsAclWithItsMask) {
  ASSERT_EQ(access("/usr/bin/setfacl", X_OK), 0) << "setfacl is missing: install package acl";
  ProcessResult set = RunProgram("/usr/bin/setfacl", {"-m", "u:nobody:rw", output}, dir.Root());
  if (set.exitStatus != 0) GTEST_SKIP() << "this file system refuses ACLs: " << set.standardError;
  std::optional<Bytes> acl = AttributeOf(output, "system.posix_acl_access");
  ASSERT_TRUE(acl.has_value());
  mode_t mode = ModeOf(output);  // the group bits are the ACL's mask
  ASSERT_TRUE(Replace());
  ExpectReplaced();
  EXPECT_EQ(AttributeOf(output, "system.posix_acl_access"), acl);
  EXPECT_EQ(ModeOf(output), mode);
}

// A folder's default ACL gives the replacement one of its own; an output without one must not
// become readable by others through it.
TEST_F(WinportReplace, TheReplacementLosesAnAclTheOutputDidNotHave) {
  ASSERT_EQ(access("/usr/bin/setfacl", X_OK), 0) << "setfacl is missing: install package acl";
  ProcessResult set =
      RunProgram("/usr/bin/setfacl", {"-d", "-m", "u:nobody:r", dir.Root()}, dir.Root());
  if (set.exitStatus != 0) GTEST_SKIP() << "this file system refuses ACLs: " << set.standardError;
  ASSERT_EQ(unlink(written.c_str()), 0);
  WriteBytes(written, Bytes{'n'});
  ASSERT_TRUE(AttributeOf(written, "system.posix_acl_access").has_value());
  ASSERT_TRUE(Replace());
  ExpectReplaced();
  EXPECT_FALSE(AttributeOf(output, "system.posix_acl_access").has_value());
  EXPECT_EQ(ModeOf(output), 0640u);
}

TEST_F(WinportReplace, TheReplacementTakesTheOutputsUserAttributes) {
  const Bytes origin = {'c', 'a', 'm', '2'};
  if (lsetxattr(output.c_str(), "user.origin", origin.data(), origin.size(), 0) != 0) {
    GTEST_SKIP() << "this file system refuses user attributes: " << std::strerror(errno);
  }
  ASSERT_TRUE(Replace());
  ExpectReplaced();
  EXPECT_EQ(AttributeOf(output, "user.origin"), origin);
}

// An attribute that cannot be given fails the call and moves nothing, unless the caller lets
// such failures pass.
TEST_F(WinportReplace, AnAttributeThatCannotBeGivenStopsTheReplaceUnlessIgnored) {
  const Bytes origin = {'c', 'a', 'm', '2'};
  if (lsetxattr(output.c_str(), "user.origin", origin.data(), origin.size(), 0) != 0) {
    GTEST_SKIP() << "this file system refuses user attributes: " << std::strerror(errno);
  }
  const std::vector<long> setAttribute = {__NR_setxattr, __NR_lsetxattr, __NR_fsetxattr};
  EXPECT_EQ(ExitCodeWithFailing(setAttribute, ENOSPC, ERROR_UNABLE_TO_MOVE_REPLACEMENT,
                                [&] { return Replace(); }),
            0) << failingExits;
  ExpectNothingMoved();
  EXPECT_EQ(ExitCodeWithFailing(setAttribute, ENOSPC, ERROR_SUCCESS,
                                [&] { return Replace(REPLACEFILE_IGNORE_MERGE_ERRORS); }),
            1) << failingExits;
  ExpectReplaced();
  EXPECT_EQ(ModeOf(output), 0640u);
}

TEST_F(WinportReplace, WhatCannotBeReplacedFailsAndMovesNothing) {
  ASSERT_EQ(mkdir(dir.Path("folder").c_str(), 0755), 0);
  struct Refused {
    const char* name;
    std::string replaced;
    const char* backup;
    DWORD error;
  } cases[] = {
      {"a backup asked for", output, "strip.bak", ERROR_INVALID_PARAMETER},
      {"a missing output", dir.Path("missing.bmp"), nullptr, ERROR_FILE_NOT_FOUND},
      {"a folder", dir.Path("folder"), nullptr, ERROR_ACCESS_DENIED},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(ReplaceFileA(c.replaced.c_str(), written.c_str(), c.backup, 0, nullptr,
                              nullptr));
    EXPECT_EQ(GetLastError(), c.error);
    ExpectNothingMoved();
    EXPECT_EQ(ModeOf(written), 0600u);
  }
  EXPECT_FALSE(Exists(dir.Path("missing.bmp")));
}

TEST_F(WinportReplace, AFailedRenameKeepsBothFiles) {
  ReadOnlyFolder locked(dir.Root());
  if (!locked.Made()) GTEST_SKIP() << "this file system cannot make a folder read-only";
  EXPECT_FALSE(Replace());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_UNABLE_TO_MOVE_REPLACEMENT));
  ExpectNothingMoved();
}

// The new name's folder is synced: a disk that fails it fails the call.
TEST_F(WinportReplace, AFailingDiskFailsTheFolderSync) {
  EXPECT_EQ(ExitCodeWithFailing(fsyncCall, EIO, ERROR_IO_DEVICE, [&] { return Replace(); }), 0)
      << failingExits;
  ExpectReplaced();
}

struct DeleteBesideAnOpen {
  ShareOpen holder;
  bool deletes;
};

TEST(WinportFiles, DeleteRefusesAFileAnOpenHoldsAndDeletesItOnceLetGo) {
  const ShareOpen attributesOnly{"attributes only", 0,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE};
  const DeleteBesideAnOpen cases[] = {
      {writerAlone, false},
      {readerAlone, false},
      {readerSharingRead, false},
      {writerSharingAll, false},
      {attributesOnly, true},  // holds no lock: the frame checks' open
  };
  TempDir dir;
  const std::string path = dir.Path("strip.bmp");
  for (const DeleteBesideAnOpen& c : cases) {
    SCOPED_TRACE(c.holder.name);
    WriteBytes(path, Bytes{1, 2});
    HANDLE held = OpenShared(path, c.holder);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(DeleteFileA(path.c_str()), c.deletes ? TRUE : FALSE);
    if (!c.deletes) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
      EXPECT_EQ(ReadBytes(path), (Bytes{1, 2}));
    }
    CloseHandle(held);
    if (!c.deletes) {
      EXPECT_TRUE(DeleteFileA(path.c_str()));
    }
    EXPECT_FALSE(Exists(path));
  }
}

// A file the deleting user may not read (its folder lets it delete) takes no lock from it:
// it is deleted as before.
TEST(WinportFiles, DeleteRemovesAFileItCannotOpenForReading) {
  TempDir dir;
  const std::string folder = dir.Path("shared"), path = folder + "/unreadable.bmp";
  ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
  ASSERT_EQ(chmod(dir.Root().c_str(), 0755), 0);
  WriteBytes(path, Bytes{1});
  ASSERT_EQ(chmod(path.c_str(), 0200), 0);
  pid_t child = ForkRunning([&] {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 3;
    if (access(folder.c_str(), W_OK | X_OK) != 0) return 5;
    if (open(path.c_str(), O_RDONLY) >= 0) return 4;
    return DeleteFileA(path.c_str()) ? 0 : 1;
  });
  int status = WaitForChild(child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 5) {
    GTEST_SKIP() << "the test's folder is out of another user's reach: a folder above it is "
                    "closed to other users";
  }
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not deleted, 3: could not drop root, 4: readable";
  EXPECT_FALSE(Exists(path));
}

TEST(WinportFiles, HandlesTellTheirKindTheirFileThroughLinksAndTheLastWrite) {
  TempDir dir;
  WriteBytes(dir.Path("target.bmp"), Bytes(10, 1));
  struct timespec times[2] = {{1000000000, 500}, {1234567890, 123456789}};
  ASSERT_EQ(utimensat(AT_FDCWD, dir.Path("target.bmp").c_str(), times, 0), 0);
  ASSERT_EQ(symlink("target.bmp", dir.Path("link.bmp").c_str()), 0);
  HANDLE file = OpenForReading(dir.Path("link.bmp"));
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetFileType(file), static_cast<DWORD>(FILE_TYPE_DISK));
  char path[4096];
  std::string target = dir.Path("target.bmp");
  EXPECT_EQ(GetFinalPathNameByHandleA(file, path, 3, 0), target.size() + 1);  // room it needs
  ASSERT_EQ(GetFinalPathNameByHandleA(file, path, sizeof path, 0), target.size());
  EXPECT_EQ(std::string(path), target);
  BY_HANDLE_FILE_INFORMATION info;
  ASSERT_TRUE(GetFileInformationByHandle(file, &info));
  // 100-nanosecond ticks since 1601: 1234567890.123456789 s after 1970, worked out by hand.
  uint64_t ticks = (uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                   info.ftLastWriteTime.dwLowDateTime;
  EXPECT_EQ(ticks, (1234567890ull + 11644473600ull) * 10000000ull + 1234567ull);
  CloseHandle(file);
  HANDLE device = OpenForReading("/dev/null");
  EXPECT_EQ(GetFileType(device), static_cast<DWORD>(FILE_TYPE_CHAR));
  CloseHandle(device);
}

// The open reads the file's status once; asking for it again before the handle is read costs
// nothing more, and once it has been read every answer is the system's: an append made after
// the open shows then. A handle that writes always asks.
TEST(WinportFiles, AHandleAnswersFromItsOpenUntilItIsFirstRead) {
  TempDir dir;
  WriteBytes(dir.Path("frame.bmp"), Bytes(10, 1));
  // Shared with writers, so that no lease holds the append below back.
  HANDLE file = OpenForReading(dir.Path("frame.bmp"), FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  uint64_t opened = winport::FileStatusQueries();
  BY_HANDLE_FILE_INFORMATION info;
  ASSERT_TRUE(GetFileInformationByHandle(file, &info));
  EXPECT_EQ(info.nFileSizeLow, 10u);
  EXPECT_EQ(GetFileSize(file, nullptr), 10u);
  EXPECT_EQ(GetFileType(file), static_cast<DWORD>(FILE_TYPE_DISK));
  EXPECT_EQ(winport::FileStatusQueries(), opened);
  int appender = open(dir.Path("frame.bmp").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(appender, 0);
  ASSERT_EQ(write(appender, "more!", 5), 5);
  close(appender);
  BYTE byte = 0;
  DWORD done = 0;
  ASSERT_TRUE(ReadFile(file, &byte, 1, &done, nullptr));
  EXPECT_EQ(GetFileSize(file, nullptr), 15u);
  ASSERT_TRUE(GetFileInformationByHandle(file, &info));
  EXPECT_EQ(info.nFileSizeLow, 15u);
  EXPECT_EQ(winport::FileStatusQueries(), opened + 2);
  CloseHandle(file);
  HANDLE writer = CreateFileA(dir.Path("frame.bmp").c_str(), GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  uint64_t writerOpened = winport::FileStatusQueries();
  EXPECT_EQ(GetFileSize(writer, nullptr), 15u);
  EXPECT_EQ(winport::FileStatusQueries(), writerOpened + 1);
  CloseHandle(writer);
}

// The names of one folder that match a pattern, '*' any run and '?' one character, each with its
// kind and size; no match and a missing folder fail with the platform's codes.
struct SearchCase {
  const char* pattern;
  std::vector<std::string> names;  // sorted; empty when the search fails
  DWORD error;                     // GetLastError after a search that fails
};

std::vector<std::string> SearchNames(const std::string& pattern, DWORD& error) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  error = GetLastError();
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    bool folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    names.push_back(std::string(found.cFileName) + (folder ? "/" : ":") +
                    std::to_string(folder ? 0 : found.nFileSizeLow));
  } while (FindNextFileA(search, &found));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(FindClose(search));
  EXPECT_FALSE(FindNextFileA(search, &found)) << "a closed search is no search";
  EXPECT_FALSE(FindClose(search));
  std::sort(names.begin(), names.end());
  return names;
}

TEST(WinportFiles, AFolderIsSearchedForTheNamesAPatternMatches) {
  TempDir dir;
  WriteBytes(dir.Path("a.bmp"), Bytes(3, 1));
  WriteBytes(dir.Path(".s.bmp.part3"), Bytes(5, 1));
  WriteBytes(dir.Path(".s.bmp.part12"), Bytes(7, 1));
  WriteBytes(dir.Path("b.txt"), Bytes(1, 1));
  ASSERT_EQ(mkdir(dir.Path("sub.bmp").c_str(), 0755), 0);
  const SearchCase cases[] = {
      {"*.bmp", {"a.bmp:3", "sub.bmp/0"}, ERROR_SUCCESS},
      {".s.bmp.part*", {".s.bmp.part12:7", ".s.bmp.part3:5"}, ERROR_SUCCESS},
      {".s.bmp.part?", {".s.bmp.part3:5"}, ERROR_SUCCESS},
      {"?.t*t", {"b.txt:1"}, ERROR_SUCCESS},
      {"*", {"../0", "./0", ".s.bmp.part12:7", ".s.bmp.part3:5", "a.bmp:3", "b.txt:1",
             "sub.bmp/0"}, ERROR_SUCCESS},
      {"*.gif", {}, ERROR_FILE_NOT_FOUND},
      {"missing/*", {}, ERROR_PATH_NOT_FOUND},
  };
  for (const SearchCase& c : cases) {
    DWORD error = 0;
    EXPECT_EQ(SearchNames(dir.Path(c.pattern), error), c.names) << c.pattern;
    EXPECT_EQ(error, c.error) << c.pattern;
  }
}

TEST(WinportFlush, AFileFlushesADeviceHasNothingToFlushAndNoHandleFails) {
  TempDir dir;
  std::vector<std::string> trace;
  winport::SetFileTrace(&trace);
  const std::string null = MakeDeviceNode(dir, "null", 1, 3);
  if (null.empty()) GTEST_SKIP() << "no device node can be made here (needs root)";
  HANDLE file = CreateAlways(dir.Path("strip.bmp"));
  HANDLE device = CreateAlways(null);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  ASSERT_NE(device, INVALID_HANDLE_VALUE);
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(file, "BM", 2, &done, nullptr));
  EXPECT_TRUE(FlushFileBuffers(file));
  EXPECT_TRUE(FlushFileBuffers(device));
  winport::SetFileTrace(nullptr);
  EXPECT_EQ(trace, (std::vector<std::string>{"CreateFileA strip.bmp", "CreateFileA null",
                                             "WriteFile strip.bmp 2", "FlushFileBuffers strip.bmp",
                                             "FlushFileBuffers null"}));
  CloseHandle(file);
  CloseHandle(device);
  for (HANDLE none : {INVALID_HANDLE_VALUE, static_cast<HANDLE>(nullptr), file}) {
    EXPECT_FALSE(FlushFileBuffers(none));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
}

// What a test of the programs reads to see a written file flushed before it replaces the
// output: each call under the names it was given, in the order made.
TEST(WinportFlush, TheFileTraceNotesFlushesAndTheNameCallsInTheirOrder) {
  TempDir dir;
  const std::string written = dir.Path(".strip.bmp.part1"), output = dir.Path("strip.bmp");
  WriteBytes(output, Bytes{'o'});
  std::vector<std::string> trace;
  winport::SetFileTrace(&trace);
  HANDLE file = CreateFileA(written.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD done = 0;
  EXPECT_TRUE(WriteFile(file, "BM", 2, &done, nullptr));
  EXPECT_TRUE(FlushFileBuffers(file));
  CloseHandle(file);
  EXPECT_TRUE(ReplaceFileA(output.c_str(), written.c_str(), nullptr, 0, nullptr, nullptr));
  EXPECT_TRUE(MoveFileExA(output.c_str(), dir.Path("kept.bmp").c_str(), 0));
  EXPECT_TRUE(DeleteFileA(dir.Path("kept.bmp").c_str()));
  winport::SetFileTrace(nullptr);
  EXPECT_EQ(trace, (std::vector<std::string>{
                       "CreateFileA .strip.bmp.part1", "WriteFile .strip.bmp.part1 2",
                       "FlushFileBuffers .strip.bmp.part1", "CloseHandle .strip.bmp.part1",
                       "ReplaceFileA .strip.bmp.part1 strip.bmp", "MoveFileExA strip.bmp kept.bmp",
                       "DeleteFileA kept.bmp"}));
}

struct DiskFailure {
  const char* name;
  int error;
  DWORD lastError;
};

const DiskFailure diskFailures[] = {{"I/O error", EIO, ERROR_IO_DEVICE},
                                    {"no room", ENOSPC, ERROR_DISK_FULL},
                                    {"over quota", EDQUOT, ERROR_DISK_FULL},
                                    {"past the file size limit", EFBIG, ERROR_DISK_FULL}};

TEST(WinportFlush, AFailingDiskFailsTheFlushWithItsWindowsCode) {
  TempDir dir;
  for (const DiskFailure& failure : diskFailures) {
    SCOPED_TRACE(failure.name);
    HANDLE file = CreateAlways(dir.Path("strip.bmp"));
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ExitCodeWithFailing(fsyncCall, failure.error, failure.lastError,
                                  [&] { return FlushFileBuffers(file); }),
              0) << failingExits;
    CloseHandle(file);
  }
}

// The hook for long I/O: each read and write loop calls it while it goes on, the AVI writer's
// frames included, and never more often than once every 50 ms; removed, it is not called.
int longIoCalls = 0;
void CountLongIoCall() { ++longIoCalls; }

struct LongIoRoute {
  const char* name;
  void (*run)(const std::string& path);
};

void WriteThroughWriteFile(const std::string& path) {
  HANDLE file = CreateAlways(path);
  char bytes[64] = {};
  DWORD done = 0;
  EXPECT_TRUE(WriteFile(file, bytes, sizeof bytes, &done, nullptr));
  CloseHandle(file);
}

void ReadThroughReadFile(const std::string& path) {
  WriteBytes(path, Bytes(64, 7));
  HANDLE file = OpenForReading(path);
  char bytes[64];
  DWORD done = 0;
  EXPECT_TRUE(ReadFile(file, bytes, sizeof bytes, &done, nullptr));
  CloseHandle(file);
}

void WriteAviFrames(const std::string& path) {
  EngineMovie movie{HeaderOf(4, 2, 24), {}, 25, {}};
  WriteMovieFrames(path, movie, 2, [](int, Bytes&) {});
}

TEST(WinportLongIo, EveryReadAndWriteLoopCallsTheHookAtMostEvery50Ms) {
  const LongIoRoute routes[] = {{"WriteFile", WriteThroughWriteFile},
                                {"ReadFile", ReadThroughReadFile},
                                {"AVI frames", WriteAviFrames}};
  TempDir dir;
  for (const LongIoRoute& route : routes) {
    SCOPED_TRACE(route.name);
    longIoCalls = 0;
    winport::SetLongIoHook(CountLongIoCall);
    auto start = std::chrono::steady_clock::now();
    auto deadline = start + std::chrono::seconds(20);
    while (longIoCalls < 3 && std::chrono::steady_clock::now() < deadline) {
      route.run(dir.Path("long_io"));
    }
    auto elapsed = std::chrono::steady_clock::now() - start;
    winport::SetLongIoHook(nullptr);
    EXPECT_GE(longIoCalls, 3);
    EXPECT_LE(longIoCalls, elapsed / std::chrono::milliseconds(50) + 1);
    int before = longIoCalls;
    auto quiet = std::chrono::steady_clock::now() + std::chrono::milliseconds(120);
    while (std::chrono::steady_clock::now() < quiet) route.run(dir.Path("long_io"));
    EXPECT_EQ(longIoCalls, before);
  }
}

// Console control routines in a forked child: each writes its letter and the event it got to
// a pipe, the earlier one also deletes a marker file, as a program deletes its half-written
// output; then the child ends as the signal ends it, or lives on where the event was handled.
int controlReport = -1;
std::string controlMarker;
BOOL controlAnswer = FALSE;

void ReportControl(char routine, DWORD event) {
  char entry[2] = {routine, static_cast<char>('0' + event)};
  (void)!write(controlReport, entry, sizeof entry);
}

BOOL WINAPI FirstAddedRoutine(DWORD event) {
  DeleteFileA(controlMarker.c_str());
  ReportControl('A', event);
  return controlAnswer;
}

BOOL WINAPI LastAddedRoutine(DWORD event) {
  ReportControl('B', event);
  return FALSE;
}

struct ControlCase {
  const char* name;
  int signal;
  BOOL answer;          // the first added routine's
  bool ignoredAtStart;  // SIG_IGN before the routines are added, as nohup leaves SIGHUP
  bool ctrlCIgnored;    // SetConsoleCtrlHandler(nullptr, TRUE)
  const char* report;
  int endedBy;  // 0: exits normally
};

TEST(WinportConsoleControl, RoutinesRunLastAddedFirstAndTheProcessEndsAsTheSignalEndsIt) {
  const ControlCase cases[] = {
      {"Ctrl+C unhandled", SIGINT, FALSE, false, false, "B0A0", SIGINT},
      {"Ctrl+C handled", SIGINT, TRUE, false, false, "B0A0", 0},
      {"close, handled or not", SIGHUP, TRUE, false, false, "B2A2", SIGHUP},
      {"shutdown", SIGTERM, FALSE, false, false, "B6A6", SIGTERM},
      {"shutdown, handled or not", SIGTERM, TRUE, false, false, "B6A6", SIGTERM},
      {"hang-up ignored at start", SIGHUP, FALSE, true, false, "", 0},
      {"Ctrl+C ignored by a null routine", SIGINT, FALSE, false, true, "", 0},
      // A null routine ignores Ctrl+C alone: a close or a shutdown still ends the process.
      {"close with Ctrl+C ignored", SIGHUP, FALSE, false, true, "B2A2", SIGHUP},
      {"shutdown with Ctrl+C ignored", SIGTERM, FALSE, false, true, "B6A6", SIGTERM},
  };
  for (const ControlCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteBytes(dir.Path("marker"), Bytes{1});
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    pid_t child = ForkRunning([&] {
      close(report[0]);
      controlReport = report[1];
      controlMarker = dir.Path("marker");
      controlAnswer = c.answer;
      if (c.ignoredAtStart) signal(c.signal, SIG_IGN);
      if (!SetConsoleCtrlHandler(FirstAddedRoutine, TRUE) ||
          !SetConsoleCtrlHandler(LastAddedRoutine, TRUE) ||
          (c.ctrlCIgnored && !SetConsoleCtrlHandler(nullptr, TRUE))) {
        return 3;
      }
      kill(getpid(), c.signal);
      return 0;
    });
    close(report[1]);
    std::string got;
    char buffer[16];
    for (ssize_t size; (size = read(report[0], buffer, sizeof buffer)) > 0;) {
      got.append(buffer, static_cast<size_t>(size));
    }
    close(report[0]);
    int status = WaitForChild(child);
    EXPECT_EQ(got, c.report);
    if (c.endedBy != 0) {
      ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
      EXPECT_EQ(WTERMSIG(status), c.endedBy);
    } else {
      ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
      EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    EXPECT_EQ(Exists(dir.Path("marker")), got.empty());
  }
}

TEST(WinportConsoleControl, OnlyAnAddedRoutineIsRemovedAndARemovedOneIsNotCalled) {
  pid_t child = ForkRunning([] {
    controlReport = -1;
    if (SetConsoleCtrlHandler(LastAddedRoutine, FALSE)) return 1;  // never added
    if (GetLastError() != ERROR_INVALID_PARAMETER) return 2;
    if (!SetConsoleCtrlHandler(FirstAddedRoutine, TRUE)) return 3;
    if (!SetConsoleCtrlHandler(FirstAddedRoutine, FALSE)) return 4;
    controlAnswer = TRUE;  // it would keep the process alive
    kill(getpid(), SIGINT);
    return 5;
  });
  int status = WaitForChild(child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGINT);
}

// The thread a routine ran on, written to the report pipe.
BOOL WINAPI ThreadReportingRoutine(DWORD) {
  pid_t thread = static_cast<pid_t>(syscall(SYS_gettid));
  (void)!write(controlReport, &thread, sizeof thread);
  return TRUE;
}

// A signal sent to another thread (as the kernel may deliver a process's signal to any thread
// that does not block it, Qt's reader thread among them) still runs the routines on the main
// thread, the one whose state they read; the process then ends as the signal ends it, or lives
// on where Ctrl+C was handled. A thread started while the signals are held (as Qt's start) keeps
// them blocked, and the process's signal goes to the main thread.
TEST(WinportConsoleControl, RoutinesRunOnTheMainThreadWhicheverThreadTheSignalReaches) {
  for (int sent : {SIGINT, SIGHUP, SIGTERM}) {
    for (bool startedWhileHeld : {false, true}) {
      SCOPED_TRACE(std::string(strsignal(sent)) + (startedWhileHeld ? ", thread held" : ""));
      int report[2];
      ASSERT_EQ(pipe(report), 0);
      pid_t child = ForkRunning([&] {
        close(report[0]);
        controlReport = report[1];
        if (!SetConsoleCtrlHandler(ThreadReportingRoutine, TRUE)) return 3;
        std::atomic<pid_t> other{0};
        std::atomic<bool> stop{false};
        std::optional<winport::ConsoleSignalsBlocked> held;
        if (startedWhileHeld) held.emplace();
        std::thread worker([&] {
          other = static_cast<pid_t>(syscall(SYS_gettid));
          while (!stop) usleep(1000);
        });
        held.reset();
        while (other == 0) usleep(1000);
        // To the thread itself where it takes signals; to the process where it blocks them,
        // for the kernel to choose the thread (a signal sent to a thread that blocks it waits).
        if (startedWhileHeld) {
          kill(getpid(), sent);
        } else {
          syscall(SYS_tgkill, getpid(), other.load(), sent);
        }
        usleep(100000);  // the handler runs meanwhile; Ctrl+C, handled, lets the process go on
        stop = true;
        worker.join();
        return 0;
      });
      close(report[1]);
      pid_t ranOn = 0;
      ssize_t got = read(report[0], &ranOn, sizeof ranOn);
      close(report[0]);
      int status = WaitForChild(child);
      EXPECT_EQ(got, static_cast<ssize_t>(sizeof ranOn)) << "no routine ran";
      EXPECT_EQ(ranOn, child) << "the routine ran on another thread";
      if (sent == SIGINT) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
      } else {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sent) << "status " << status;
      }
    }
  }
}

TEST(WinportFormatting, WritesAtMost1024BytesWhateverTheArguments) {
  char buffer[1100];
  std::fill(std::begin(buffer), std::end(buffer), '#');
  std::string name(2000, 'x');
  int length = wsprintfA(buffer, "%s\n%s", "text", name.c_str());
  EXPECT_EQ(length, 1023);
  EXPECT_EQ(std::string(buffer).size(), 1023u);
  EXPECT_EQ(buffer[1024], '#');
  EXPECT_EQ(wsprintfA(buffer, "%d", 2147483647), 10);
  EXPECT_STREQ(buffer, "2147483647");
}

// What a process handle tells: this process and a child not yet reaped are there, the one still
// running, the other ended; a reaped child and id 0 are no process. Where the kernel gives no
// pidfds, whether the process is there is still told apart from its being gone.
TEST(WinportProcesses, AHandleTellsARunningProcessFromAnEndedOneAndNoneFromAGoneOne) {
  auto ExitCodeOf = [](DWORD id, DWORD& code) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (process == nullptr) return GetLastError();
    BOOL asked = GetExitCodeProcess(process, &code);
    CloseHandle(process);
    return asked ? ERROR_SUCCESS : GetLastError();
  };
  DWORD code = 0;
  EXPECT_EQ(ExitCodeOf(GetCurrentProcessId(), code), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
  pid_t zombie = ForkRunning([] { return 7; });
  ASSERT_GT(zombie, 0);
  siginfo_t ended{};
  ASSERT_EQ(waitid(P_PID, static_cast<id_t>(zombie), &ended, WEXITED | WNOWAIT), 0);
  EXPECT_EQ(ExitCodeOf(static_cast<DWORD>(zombie), code), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_NE(code, static_cast<DWORD>(STILL_ACTIVE)) << "an ended process counts as running";
  WaitForChild(zombie);
  EXPECT_EQ(ExitCodeOf(static_cast<DWORD>(zombie), code),
            static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(ExitCodeOf(0, code), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // No pidfds: this process is there but gives no handle; the reaped child is still gone.
  const DWORD gone = static_cast<DWORD>(zombie), self = GetCurrentProcessId();
  EXPECT_EQ(ExitCodeWithFailing({__NR_pidfd_open}, ENOSYS, ERROR_ACCESS_DENIED, [self] {
              return OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, self) != nullptr;
            }),
            0)
      << failingExits;
  EXPECT_EQ(ExitCodeWithFailing({__NR_pidfd_open}, ENOSYS, ERROR_INVALID_PARAMETER, [gone] {
              return OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, gone) != nullptr;
            }),
            0)
      << failingExits;
  // No descriptor left: the process is unknown, never taken for gone.
  EXPECT_EQ(ExitCodeWithFailing({__NR_pidfd_open}, EMFILE, ERROR_TOO_MANY_OPEN_FILES, [self] {
              return OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, self) != nullptr;
            }),
            0)
      << failingExits;
}

}  // namespace
