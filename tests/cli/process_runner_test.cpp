// The tests' process runner itself: whatever way a run ends, it leaves no descriptor of its
// pipes or terminal open in the test program, which runs hundreds of them.
#include "support/process.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>
#include <unistd.h>
#include <sys/resource.h>

namespace {

int OpenDescriptors() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}

// Takes every free descriptor below limit but the last two, so that one pipe fits and no more;
// the descriptors taken, for the caller to close.
std::vector<int> LeaveTwoFreeBelow(int limit) {
  std::vector<int> taken;
  for (int fd = dup(0); fd >= 0; fd = dup(0)) {
    if (fd >= limit - 2) {
      close(fd);
      break;
    }
    taken.push_back(fd);
  }
  return taken;
}

TEST(ProcessRunner, LeavesNoDescriptorOpenOnAnyWayOut) {
  TempDir dir;
  const int before = OpenDescriptors();
  ProcessOptions terminal;
  terminal.terminalStandardError = true;
  ProcessOptions unread;
  unread.unreadStandardError = true;
  ProcessOptions slow;
  slow.timeoutSeconds = 1;
  RunProgram("/bin/true", {}, dir.Root());
  RunProgram("/bin/true", {}, dir.Root(), {}, terminal);
  RunProgram("/bin/true", {}, dir.Root(), {}, unread);
  RunProgram(dir.Path("no_such_program"), {}, dir.Root());
  EXPECT_TRUE(RunProgram("/bin/sleep", {"5"}, dir.Root(), {}, slow).timedOut);
  EXPECT_EQ(OpenDescriptors(), before);
  // Room for the first pipe only: the second cannot be made and the run ends before it starts.
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  const int room = before + 16;
  std::vector<int> taken = LeaveTwoFreeBelow(room);
  rlimit narrow = limit;
  narrow.rlim_cur = static_cast<rlim_t>(room);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &narrow), 0);
  ProcessResult refused = RunProgram("/bin/true", {}, dir.Root());
  ProcessResult refusedTerminal = RunProgram("/bin/true", {}, dir.Root(), {}, terminal);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
  for (int fd : taken) close(fd);
  EXPECT_EQ(refused.exitStatus, -1);
  EXPECT_EQ(refusedTerminal.exitStatus, -1);
  EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
