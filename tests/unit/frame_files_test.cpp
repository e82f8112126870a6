// The change check on frame files: the same file, of the same size, not written to in between.
#include "common/frame_files.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

const FileState opened{7, 1, 2, 0, 4096, {0x89ABCDEF, 0x01D9F000}};

FileState With(void (*change)(FileState&)) {
  FileState state = opened;
  change(state);
  return state;
}

struct ChangeCase {
  const char* name;
  FileState after;
};

class FileChanges : public testing::TestWithParam<ChangeCase> {};

// Any one field that differs is a change; the time's low half alone is a write within about
// seven minutes, the size's high half a file past 4 GiB.
TEST_P(FileChanges, AnyFieldThatDiffersIsAChange) {
  EXPECT_FALSE(IsUnchanged(opened, GetParam().after));
}

INSTANTIATE_TEST_SUITE_P(
    EachField, FileChanges,
    testing::Values(
        ChangeCase{"volume", With([](FileState& s) { s.volume = 8; })},
        ChangeCase{"index_high", With([](FileState& s) { s.indexHigh = 9; })},
        ChangeCase{"index_low", With([](FileState& s) { s.indexLow = 3; })},
        ChangeCase{"size_high", With([](FileState& s) { s.sizeHigh = 1; })},
        ChangeCase{"size_low", With([](FileState& s) { s.sizeLow = 4095; })},
        ChangeCase{"write_time_low", With([](FileState& s) { s.lastWrite.dwLowDateTime += 1; })},
        ChangeCase{"write_time_high", With([](FileState& s) { s.lastWrite.dwHighDateTime += 1; })}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

TEST(FileChanges, TheSameStateIsNoChangeAndIdentityIgnoresSizeAndTime) {
  EXPECT_TRUE(IsUnchanged(opened, opened));
  EXPECT_TRUE(IsSameFile(opened, With([](FileState& s) { s.sizeLow = 1, s.lastWrite = {}; })));
  EXPECT_FALSE(IsSameFile(opened, With([](FileState& s) { s.indexLow = 3; })));
}

// What a handle reports follows the file: a write of the same size moves its last write, a
// file put in its name's place (cp -p, rsync -t: same size and time) is another file.
TEST(FileStates, FollowWritesAndReplacementsOfTheFile) {
  TempDir dir;
  const std::string frame = dir.Path("f.bmp");
  WriteBytes(frame, Bytes(100, 'a'));
  struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, frame.c_str(), old, 0), 0);
  FileState before, rewritten, replaced;
  ASSERT_TRUE(ReadFileStateByName(frame.c_str(), before));
  WriteBytes(frame, Bytes(100, 'b'));
  ASSERT_TRUE(ReadFileStateByName(frame.c_str(), rewritten));
  EXPECT_FALSE(IsUnchanged(before, rewritten));
  EXPECT_TRUE(IsSameFile(before, rewritten));
  WriteBytes(dir.Path("copy"), Bytes(100, 'c'));
  ASSERT_EQ(utimensat(AT_FDCWD, dir.Path("copy").c_str(), old, 0), 0);
  ASSERT_EQ(rename(dir.Path("copy").c_str(), frame.c_str()), 0);
  ASSERT_TRUE(ReadFileStateByName(frame.c_str(), replaced));
  EXPECT_EQ(replaced.sizeLow, before.sizeLow);
  EXPECT_EQ(replaced.lastWrite.dwLowDateTime, before.lastWrite.dwLowDateTime);
  EXPECT_FALSE(IsUnchanged(before, replaced));
  EXPECT_FALSE(ReadFileStateByName(dir.Path("missing").c_str(), replaced));
}

}  // namespace
