// Both programs as processes among other programs: runs over the same frames at once, runs
// ended by a signal, leftovers of dead runs and files of live ones, a frame being saved while
// it is read, a full disk, outputs with owners, ACLs and attributes, and devices.
#include "support/avi_movies.h"
#include "support/process.h"
#include "support/programs.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <grp.h>
#include <iostream>
#include <pwd.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

// shot00.bmp and count - 1 more names of that one file: a long run over little disk space.
void LinkFrames(const TempDir& dir, int count, const BmpShape& shape) {
  WriteBytes(dir.Path(FrameName(0)), MakeBmp(shape));
  for (int number = 1; number < count; ++number) {
    ASSERT_EQ(link(dir.Path(FrameName(0)).c_str(), dir.Path(FrameName(number)).c_str()), 0);
  }
}

std::string TemporaryOf(const TempDir& dir, const std::string& output, long number) {
  return dir.Path("." + output + ".part" + std::to_string(number));
}

// The temporary file a run writes into output, once there is one.
std::string RunsTemporary(const TempDir& dir, const std::string& output) {
  std::vector<std::string> found = TemporariesIn(dir.Root(), output);
  return found.empty() ? std::string() : found.front();
}

class AmongPrograms : public testing::TestWithParam<Program> {
 protected:
  ProcessResult Run(const std::vector<std::string>& arguments, const ProcessOptions& options = {}) {
    return RunProgram(GetParam().name, arguments, dir.Root(), {}, options);
  }
  ProcessResult RunFrames(int count, const std::string& output = "") {
    return Run(GetParam().Arguments(count, FrameName(0), output.empty() ? GetParam().output : output));
  }
  TempDir dir;
};

// Three runs of each program over the same 99 frames at once: readers never exclude each other.
TEST(ParallelRuns, OverTheSameFramesAllSucceedWithTheOutputOfARunAlone) {
  TempDir dir;
  WriteFrames(dir, 99, BmpShape{64, 48});
  std::vector<std::future<ProcessResult>> runs;
  for (const Program* program : {&stackle, &kinetro}) {
    for (int run = 0; run < 3; ++run) {
      std::string output = std::to_string(run) + program->output;
      runs.push_back(std::async(std::launch::async, [program, output, &dir] {
        return RunProgram(program->name, program->Arguments(99, FrameName(0), output), dir.Root());
      }));
    }
  }
  std::vector<ProcessResult> results;
  for (auto& run : runs) results.push_back(run.get());
  for (const Program* program : {&stackle, &kinetro}) {
    ProcessResult alone = RunProgram(program->name, program->Arguments(99, FrameName(0), program->output),
                                     dir.Root());
    ASSERT_EQ(alone.standardError, program->Done());
    for (int run = 0; run < 3; ++run) {
      const ProcessResult& result = results[(program == &kinetro ? 3 : 0) + run];
      EXPECT_EQ(result.standardError, program->Done()) << program->name << " run " << run;
      EXPECT_EQ(ReadBytes(dir.Path(std::to_string(run) + program->output)),
                ReadBytes(dir.Path(program->output)))
          << program->name << " run " << run << " differs from a run alone";
    }
  }
}

class EndedRuns : public testing::TestWithParam<std::tuple<Program, int>> {};

// Ended in the middle of a long run: by a signal the program can answer, it removes its
// temporary file and ends as the signal ends it; by SIGKILL the file stays, and the next run
// into that output removes it. The previous output stays whole either way.
TEST_P(EndedRuns, LeaveThePreviousOutputWholeAndNoTemporaryOnceAnotherRunFinished) {
  const auto& [program, signal] = GetParam();
  TempDir dir;
  const Bytes frame = MakeBmp(BmpShape{800, 600});
  LinkFrames(dir, 99, BmpShape{800, 600});
  const Bytes previous = MakeBmp(BmpShape{5, 5});
  WriteBytes(dir.Path(program.output), previous);
  std::vector<std::string> names = NamesIn(dir.Root());
  std::string temporary;
  ProcessOptions options;
  options.killSignal = signal;
  options.killWhen = [&] {
    if (temporary.empty()) temporary = RunsTemporary(dir, program.output);
    return !temporary.empty() && SizeOf(temporary) > static_cast<off_t>(10 * frame.size());
  };
  ProcessResult result = RunProgram(program.name, program.Arguments(99, FrameName(0), program.output),
                                    dir.Root(), {}, options);
  ASSERT_TRUE(result.killed) << "the run ended before the signal: " << result.standardError;
  EXPECT_EQ(result.signal, signal);
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(ReadBytes(dir.Path(program.output)), previous);
  EXPECT_EQ(Exists(temporary), signal == SIGKILL) << temporary;

  ProcessResult next = RunProgram(program.name, program.Arguments(2, FrameName(0), program.output),
                                  dir.Root());
  EXPECT_EQ(next.standardError, program.Done());
  EXPECT_EQ(NamesIn(dir.Root()), names) << "no temporary file stays";
}

INSTANTIATE_TEST_SUITE_P(
    EverySignal, EndedRuns,
    testing::Combine(testing::ValuesIn(programs),
                     testing::Values(SIGTERM, SIGINT, SIGHUP, SIGKILL)),
    [](const testing::TestParamInfo<std::tuple<Program, int>>& info) {
      return std::string(std::get<0>(info.param).name) + "_" +
             sigabbrev_np(std::get<1>(info.param));
    });

// Files of ninety-nine dead runs: the run deletes them all and writes its own.
TEST_P(AmongPrograms, NinetyNineDeadLeftoversAreDeletedByTheNextRun) {
  WriteFrames(dir, 2, BmpShape{});
  std::vector<std::string> names = NamesIn(dir.Root());
  for (int leftover = 0; leftover < 99; ++leftover) {
    WriteBytes(TemporaryOf(dir, GetParam().output, EndedProcessNumber()), Bytes(10, 'l'));
  }
  EXPECT_EQ(RunFrames(2).standardError, GetParam().Done());
  names.push_back(GetParam().output);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(NamesIn(dir.Root()), names);
}

// Another live run's .NAME.partN, N its process's number, is left alone, whether that run
// holds it open or has just closed it to move it.
TEST_P(AmongPrograms, ALiveRunsTemporaryFileIsLeftAlone) {
  WriteFrames(dir, 2, BmpShape{});
  const std::string live = TemporaryOf(dir, GetParam().output, getpid());
  WriteBytes(live, Bytes(10, 'w'));
  for (bool held : {true, false}) {
    SCOPED_TRACE(held ? "held" : "closed");
    HANDLE writing = CreateFileA(live.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writing, INVALID_HANDLE_VALUE);
    if (!held) CloseHandle(writing);
    ProcessResult result = RunFrames(2);
    if (held) CloseHandle(writing);
    EXPECT_EQ(result.standardError, GetParam().Done());
    EXPECT_EQ(ReadBytes(live), Bytes(10, 'w'));
    EXPECT_EQ(TemporariesIn(dir.Root(), GetParam().output), std::vector<std::string>{live});
    EXPECT_GT(SizeOf(dir.Path(GetParam().output)), 0);
  }
}

// The pixels of frame number of count in the output, as the program stored them.
Bytes StoredFrame(const Program& program, const Bytes& output, int number, int count,
                  size_t pixelBytes) {
  if (program.writesAStrip) {  // bottom-up: the last frame's rows first
    size_t at = infoHeaderEnd + static_cast<size_t>(count - 1 - number) * pixelBytes;
    if (output.size() < at + pixelBytes) return {};
    return Bytes(output.begin() + at, output.begin() + at + pixelBytes);
  }
  size_t chunk = FindFourCc(output, "movi");
  for (int frame = 0; frame <= number && chunk != std::string::npos; ++frame) {
    chunk = FindFourCc(output, "00db", chunk + 4);
  }
  if (chunk == std::string::npos || output.size() < chunk + 8 + pixelBytes) return {};
  return Bytes(output.begin() + chunk + 8, output.begin() + chunk + 8 + pixelBytes);
}

// Saves one of two pictures of the same size over path in place, again and again, half of it
// at a time and without emptying the file first, as a program that rewrites a file in place
// does, until the returned process is killed. A reader that takes the file between the halves
// sees half of each picture.
pid_t KeepSaving(const std::string& path, const Bytes& first, const Bytes& second) {
  return ForkRunning([&] {
    for (int turn = 0;; ++turn) {
      const Bytes& picture = turn % 2 == 0 ? first : second;
      int fd = open(path.c_str(), O_WRONLY);
      if (fd < 0) return 1;
      size_t half = picture.size() / 2;
      bool written = write(fd, picture.data(), half) == static_cast<ssize_t>(half);
      usleep(300);
      written = written && write(fd, picture.data() + half, picture.size() - half) ==
                               static_cast<ssize_t>(picture.size() - half);
      close(fd);
      if (!written) return 1;
      // Closed for longer than open: a run holding the frame makes the next save wait, and on
      // a loaded machine those waits would otherwise keep the frame open for writing all along.
      usleep(3000);
    }
  });
}

// Another program saves frame 10 of 20 in place again and again while runs read it: a run
// either refuses the frame or stores one of its two pictures whole.
TEST_P(AmongPrograms, AFrameBeingSavedIsNeverStoredTorn) {
  const BmpShape shape{96, 64};
  WriteFrames(dir, 20, shape);
  BmpShape other = shape;
  other.seed = 0x77;
  const Bytes first = ReadBytes(dir.Path(FrameName(10))), second = MakeBmp(other);
  const size_t pixelBytes = first.size() - infoHeaderEnd;
  const Bytes firstPixels(first.begin() + infoHeaderEnd, first.end());
  const Bytes secondPixels(second.begin() + infoHeaderEnd, second.end());
  pid_t saver = KeepSaving(dir.Path(FrameName(10)), first, second);
  ASSERT_GT(saver, 0);
  const int runs = 150;
  int done = 0, refused = 0, torn = 0;
  for (int run = 0; run < runs; ++run) {
    ProcessResult result = RunFrames(20);
    if (result.standardError != GetParam().Done()) {
      refused += result.standardError.find(FrameName(10)) != std::string::npos;
      continue;
    }
    ++done;
    Bytes stored = StoredFrame(GetParam(), ReadBytes(dir.Path(GetParam().output)), 10, 20,
                               pixelBytes);
    torn += stored != firstPixels && stored != secondPixels;
  }
  kill(saver, SIGKILL);
  EXPECT_TRUE(WIFSIGNALED(WaitForChild(saver))) << "the saver stopped saving by itself";
  std::cout << GetParam().name << ": " << done << " of " << runs << " runs done, " << refused
            << " refused the frame being saved, " << torn << " torn\n";
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(done + refused, runs) << "every other outcome names the frame";
  EXPECT_GT(done, 0) << "no run got between the saves: the test shows nothing";
}

// A tmpfs of its own, as small as asked; empty Path() where the system does not let the test
// mount one (not root, or no right to mount in this container).
class SmallDisk {
 public:
  SmallDisk(const TempDir& dir, const char* size) : path(dir.Path("small")) {
    std::string options = std::string("size=") + size;
    if (mkdir(path.c_str(), 0755) != 0 ||
        mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
      path.clear();
    }
  }
  ~SmallDisk() {
    if (!path.empty()) umount2(path.c_str(), MNT_DETACH);
  }
  const std::string& Path() const { return path; }

 private:
  std::string path;
};

// On a real full disk, with and without a previous output: the run reports the write, and
// the output name stays as it was.
TEST_P(AmongPrograms, AFullDiskLeavesTheOutputNameAsItWas) {
  SmallDisk disk(dir, "2m");
  if (disk.Path().empty()) GTEST_SKIP() << "no tmpfs of our own can be mounted here (needs root)";
  WriteFrames(dir, 30, BmpShape{160, 120});  // 30 frames of 57,654 bytes: one output fits
  const std::string output = "small/" + std::string(GetParam().output);
  const std::string failed = GetParam().WriteRefused("Error writing file", output);
  ASSERT_EQ(RunFrames(30, output).standardError, GetParam().Done());
  const Bytes previous = ReadBytes(dir.Path(output));
  EXPECT_EQ(RunFrames(30, output).standardError, failed) << "over a previous output";
  EXPECT_EQ(ReadBytes(dir.Path(output)), previous);
  EXPECT_EQ(NamesIn(disk.Path()), std::vector<std::string>{GetParam().output});

  ASSERT_EQ(unlink(dir.Path(output).c_str()), 0);
  WriteBytes(disk.Path() + "/filler", Bytes(1200 * 1024, 'f'));
  EXPECT_EQ(RunFrames(30, output).standardError, failed) << "with no previous output";
  EXPECT_EQ(NamesIn(disk.Path()), std::vector<std::string>{"filler"});
}

// A device node of the test's own, so that a fault cannot replace the machine's /dev/null.
TEST_P(AmongPrograms, ADeviceOutputIsWrittenInPlaceAndStaysADevice) {
  const std::string device = dir.Path("null");
  if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "no device node can be made here (needs root)";
  }
  WriteFrames(dir, 3, BmpShape{});
  std::vector<std::string> names = NamesIn(dir.Root());
  EXPECT_EQ(RunFrames(3, "null").standardError, GetParam().Done());
  struct stat status;
  ASSERT_EQ(lstat(device.c_str(), &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode));
  EXPECT_EQ(status.st_rdev, makedev(1, 3));
  EXPECT_EQ(NamesIn(dir.Root()), names);
}

// The extended attributes of a file, ACLs among them, by name.
std::vector<std::pair<std::string, std::string>> AttributesOf(const std::string& path) {
  std::vector<std::pair<std::string, std::string>> attributes;
  char names[4096];
  ssize_t length = listxattr(path.c_str(), names, sizeof names);
  for (ssize_t at = 0; at < length; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
    char value[4096];
    ssize_t size = getxattr(path.c_str(), names + at, value, sizeof value);
    if (size >= 0) attributes.emplace_back(names + at, std::string(value, static_cast<size_t>(size)));
  }
  std::sort(attributes.begin(), attributes.end());
  return attributes;
}

// An ACL as the kernel stores it: user::rw-, user:nobody:rw-, group::r--, mask::rw-, other::---.
std::string NobodyMayWrite(uid_t nobody) {
  auto entry = [](uint16_t tag, uint16_t permissions, uint32_t id) {
    Bytes bytes;
    Put16(bytes, tag);
    Put16(bytes, permissions);
    Put32(bytes, id);
    return std::string(bytes.begin(), bytes.end());
  };
  Bytes version;
  Put32(version, 2);
  return std::string(version.begin(), version.end()) + entry(0x01, 6, 0xFFFFFFFF) +
         entry(0x02, 6, nobody) + entry(0x04, 4, 0xFFFFFFFF) + entry(0x10, 6, 0xFFFFFFFF) +
         entry(0x20, 0, 0xFFFFFFFF);
}

// The output of another user, readable by that user alone, with an ACL, an attribute and a
// second link: the replacement keeps the owner, group, mode, ACL and attribute, the temporary
// file is never readable wider while it is written, and the other link keeps the old file.
TEST_P(AmongPrograms, AReplacedOutputKeepsItsOwnerModeAclAndAttributes) {
  const passwd* nobody = getpwnam("nobody");
  if (geteuid() != 0 || nobody == nullptr) GTEST_SKIP() << "only root can give a file to nobody";
  LinkFrames(dir, 60, BmpShape{320, 240});
  const std::string output = dir.Path(GetParam().output);
  WriteBytes(output, Bytes(100, 'o'));
  ASSERT_EQ(chown(output.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  ASSERT_EQ(chmod(output.c_str(), 0600), 0);
  const std::string acl = NobodyMayWrite(nobody->pw_uid);
  if (setxattr(output.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0 ||
      setxattr(output.c_str(), "user.origin", "kept", 4, 0) != 0) {
    GTEST_SKIP() << "this file system keeps no ACLs or user attributes";
  }
  ASSERT_EQ(link(output.c_str(), dir.Path("other").c_str()), 0);
  struct stat before;
  ASSERT_EQ(stat(output.c_str(), &before), 0);
  const auto attributes = AttributesOf(output);
  mode_t widest = 0;
  bool seen = false;
  ProcessOptions options;
  options.killWhen = [&] {
    struct stat status;
    std::string temporary = RunsTemporary(dir, GetParam().output);
    if (temporary.empty() || stat(temporary.c_str(), &status) != 0) return false;
    seen = true;
    widest |= status.st_mode & 0777;
    return false;
  };
  ProcessResult result = Run(GetParam().Arguments(60, FrameName(0), GetParam().output), options);
  EXPECT_EQ(result.standardError, GetParam().Done());
  struct stat after;
  ASSERT_EQ(stat(output.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino) << "the output was not replaced";
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
  EXPECT_EQ(AttributesOf(output), attributes);
  EXPECT_TRUE(seen) << "the temporary file was never seen during the run";
  EXPECT_EQ(widest & ~(before.st_mode & 0777), 0u) << std::oct << "temporary mode " << widest;
  EXPECT_EQ(ReadBytes(dir.Path("other")), Bytes(100, 'o')) << "the other link keeps the old file";
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, AmongPrograms, testing::ValuesIn(programs), ProgramName);

}  // namespace
