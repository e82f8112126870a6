// What both programs' engines do alike, each with its own oracle and messages: a finished output
// takes the output's place keeping its mode and links, a frame rewritten while it is read is
// never stored torn, and a first name longer than a frame name is a frame that cannot be opened.
// Each program's engine test instantiates these with its row.
#include "program_engine_cases.h"

#include "support/process.h"
#include "support/programs.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <utility>
#include <vector>

void PrintTo(const EngineUnderTest& row, std::ostream* out) { *out << row.program->name; }

std::string EngineProgram(const testing::TestParamInfo<EngineUnderTest>& info) {
  return info.param.program->name;
}

namespace {

// A finished output takes the output's place: the name keeps its permission bits, and a link
// keeps leading where it led, to a file replaced beside its own folder's other files.
TEST_P(SharedEngine, AFinishedOutputReplacesTheOutputKeepingItsModeAndLinks) {
  WriteFrames(dir, 2, BmpShape{});
  const std::string target = LayOutputsToReplace(dir, Output(), Extension());
  const std::string link = dir.Path("link" + Extension());
  for (const std::string& output : {Output(), link}) {
    ASSERT_EQ(Join(2, output), 1) << output;
  }
  for (const auto& [name, mode] : {std::pair{Output(), 0640u}, std::pair{target, 0604u}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(GetParam().storedFrames(name), Expected(2, BmpShape{}));
    struct stat status;
    ASSERT_EQ(stat(name.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, mode);
  }
  struct stat linkStatus;
  ASSERT_EQ(lstat(link.c_str(), &linkStatus), 0);
  EXPECT_TRUE(S_ISLNK(linkStatus.st_mode));
  EXPECT_EQ(NamesIn(dir.Path("elsewhere")), std::vector<std::string>{"kept" + Extension()});
}

// A device is written in place: nothing is made beside it, and it stays the device. The node is
// the test's own, so that a fault cannot replace the machine's /dev/null.
TEST_P(SharedEngine, ADeviceOutputIsWrittenInPlace) {
  WriteFrames(dir, 2, BmpShape{});
  const std::string device = dir.Path("null");
  if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "no device node can be made here (needs root)";
  }
  const std::vector<std::string> names = NamesIn(dir.Root());
  EXPECT_EQ(Join(2, device), 1);
  struct stat deviceStatus;
  ASSERT_EQ(lstat(device.c_str(), &deviceStatus), 0);
  EXPECT_TRUE(S_ISCHR(deviceStatus.st_mode)) << "the device was replaced";
  EXPECT_EQ(deviceStatus.st_rdev, makedev(1, 3));
  EXPECT_EQ(NamesIn(dir.Root()), names) << "something was made beside the device";
}

// Another program rewrites the second frame in place, the same size, while the run reads it, as
// Linux lets a writer that ignores the frame's sharing. Where the run holds a read lease, the
// writer waits until the frame is closed: Stackle then stores the frame as it was, Kinetro's
// loader finds a writer at the file and refuses it. Where the system grants none (another
// user's file), the change is seen and the frame refused. A refusal leaves the previous output,
// or the output of the frames before where the program keeps them.
TEST_P(SharedEngine, AFrameRewrittenWhileItIsReadIsNeverStoredTorn) {
  const std::string rewriteAt = "ReadFile " + FrameName(1) + GetParam().rewriteAtRead;
  for (bool leased : {true, false}) {
    SCOPED_TRACE(leased ? "leased" : "unleased");
    WriteFrames(dir, 3, BmpShape{});
    for (int number = 0; number < 3; ++number) {
      // Frames made long before the run: a write during it then changes their modification time,
      // which a write within the same clock tick as their making might not.
      struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
      ASSERT_EQ(utimensat(AT_FDCWD, Frame(number).c_str(), times, 0), 0);
    }
    const Bytes previous = Bytes(300, 'p');
    WriteBytes(Output(), previous);
    recorder.boxes.clear();
    winport::SetLeasesRefused(!leased);
    FrameRewriter rewriter(dir.Root(), FrameName(1));
    winport::SetFileCallHook([&](const std::string& entry) {
      if (entry.rfind(rewriteAt, 0) == 0) rewriter.Start(leased);
    });
    int joined = Join(3, Output());
    winport::SetFileCallHook(nullptr);
    winport::SetLeasesRefused(false);
    EXPECT_TRUE(rewriter.Finish()) << "the frame was rewritten, after the run if it held a lease";
    if (leased && GetParam().storesALeasedFrame) {
      EXPECT_EQ(joined, 1);
      EXPECT_EQ(recorder.boxes, std::vector<RecordedBox>{Done()});
      EXPECT_EQ(GetParam().storedFrames(Output()), Expected(3, BmpShape{}));
      continue;
    }
    EXPECT_EQ(joined, 0);
    EXPECT_EQ(recorder.boxes, std::vector<RecordedBox>{
                                  Warning(GetParam().readRefusal + ("\n" + Frame(1)))});
    if (program.keepsFramesBefore) {
      EXPECT_EQ(GetParam().storedFrames(Output()), Expected(1, BmpShape{}));
    } else {
      EXPECT_EQ(ReadBytes(Output()), previous);
    }
  }
}

// An output that cannot be written is refused before any frame is opened, with the output's
// message: a missing folder, a folder of that name, a link to nothing (which a file beside it
// would replace). Nothing is made, and the link still leads nowhere.
TEST_P(SharedEngine, AnOutputThatCannotBeWrittenIsRefusedBeforeAnyFrameIsOpened) {
  WriteFrames(dir, 2, BmpShape{});
  ASSERT_EQ(mkdir(dir.Path("folder" + Extension()).c_str(), 0755), 0);
  ASSERT_EQ(symlink("nowhere.bin", dir.Path("link" + Extension()).c_str()), 0);
  const std::vector<std::string> names = NamesIn(dir.Root());
  for (const std::string& output : {dir.Path("missing/out" + Extension()),
                                    dir.Path("folder" + Extension()),
                                    dir.Path("link" + Extension())}) {
    SCOPED_TRACE(output);
    recorder.boxes.clear();
    std::vector<std::string> trace;
    winport::SetFileTrace(&trace);
    EXPECT_EQ(Join(2, output), 0);
    winport::SetFileTrace(nullptr);
    for (const std::string& entry : trace) {
      EXPECT_EQ(entry.find("shot0"), std::string::npos) << "a frame was touched: " << entry;
    }
    std::string text = program.unwritable;
    if (program.namesUnwritable) text += "\n" + output;
    EXPECT_EQ(recorder.boxes, std::vector<RecordedBox>{Warning(text)});
    EXPECT_EQ(NamesIn(dir.Root()), names);
  }
  char link[32] = {};
  ASSERT_GT(readlink(dir.Path("link" + Extension()).c_str(), link, sizeof link - 1), 0);
  EXPECT_STREQ(link, "nowhere.bin");
}

// Real files behind a first name of more than 767 characters, which Linux could open: the
// name is refused as a frame that cannot be opened, and nothing is made.
TEST_P(SharedEngine, AFirstNameLongerThanAFrameNameIsAFrameThatCannotBeOpened) {
  const std::string deep = FolderPastAFrameName(dir);
  const std::string first = deep + "/" + FrameName(0);
  WriteBytes(first, MakeBmp(BmpShape{}));
  WriteBytes(deep + "/" + FrameName(1), MakeBmp(BmpShape{}));
  ASSERT_GT(first.size(), 767u);
  EXPECT_EQ(GetParam().join(first.c_str(), Output().c_str(), 2), 0);
  EXPECT_EQ(recorder.boxes,
            std::vector<RecordedBox>{Warning(program.missingFrame + ("\n" + first))});
  EXPECT_FALSE(Exists(Output()));
}

}  // namespace
