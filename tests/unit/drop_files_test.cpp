// The HDROP a window receives with WM_DROPFILES, read as a Win32 receiver reads it: the count
// for index 0xFFFFFFFF, a name's length for a null buffer, a name cut to a short buffer with its
// terminator, nothing for an index past the count, and nothing at all once DragFinish released
// it. Each row starts from a buffer of '#' and states what the call left there.
#include "winport/shell/drop_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::vector<std::string> droppedFiles = {"/tmp/frames/shot00.bmp", "b.dib"};
const POINT droppedAt = {12, 34};
constexpr size_t bufferSize = 32;

struct QueryCase {
  const char* name;
  UINT index;
  bool withBuffer;
  UINT size;           // the cch argument
  UINT returned;
  std::string starts;  // what the buffer starts with afterwards; the rest stays '#'
};

const QueryCase queries[] = {
    {"count", 0xFFFFFFFFu, false, 0, 2, ""},
    {"count_leaves_the_buffer", 0xFFFFFFFFu, true, bufferSize, 2, ""},
    {"length_for_a_null_buffer", 0, false, 0, 22, ""},
    {"length_of_the_second", 1, false, 0, 5, ""},
    {"whole_name", 0, true, bufferSize, 22, std::string("/tmp/frames/shot00.bmp") + '\0'},
    {"name_and_terminator_just_fit", 1, true, 6, 5, std::string("b.dib") + '\0'},
    {"cut_to_the_buffer_with_its_terminator", 0, true, 8, 7, std::string("/tmp/fr") + '\0'},
    {"one_character_room_gives_the_terminator", 0, true, 1, 0, std::string(1, '\0')},
    {"no_room_writes_nothing", 0, true, 0, 0, ""},
    {"index_past_the_count", 2, true, bufferSize, 0, ""},
    {"index_past_the_count_for_a_null_buffer", 2, false, 0, 0, ""},
};

std::string Expected(const std::string& starts) {
  return starts + std::string(bufferSize - starts.size(), '#');
}

TEST(DragQueryFile, AnswersEachQueryAsWin32Does) {
  HDROP drop = winport::NewDrop(droppedFiles, droppedAt);
  for (const QueryCase& row : queries) {
    std::string buffer(bufferSize, '#');
    LPSTR into = row.withBuffer ? &buffer[0] : nullptr;
    UINT returned = DragQueryFileA(drop, row.index, into, row.size);
    EXPECT_EQ(returned, row.returned) << row.name;
    EXPECT_EQ(buffer, Expected(row.starts)) << row.name;
  }
  DragFinish(drop);
}

TEST(DragQueryPoint, GivesThePlaceInTheClientArea) {
  HDROP drop = winport::NewDrop(droppedFiles, droppedAt);
  POINT place = {-1, -1};
  EXPECT_TRUE(DragQueryPoint(drop, &place));
  EXPECT_EQ(place.x, 12);
  EXPECT_EQ(place.y, 34);
  DragFinish(drop);
}

// A handle finished, or never given, fails every call and writes nothing, where Win32 would read
// freed memory; finishing one drop leaves another as it was, and no later drop takes its handle.
TEST(DragFinish, LeavesAStaleHandleThatFailsEveryCall) {
  HDROP finished = winport::NewDrop(droppedFiles, droppedAt);
  HDROP other = winport::NewDrop({"other.bmp"}, POINT{1, 2});
  DragFinish(finished);
  HDROP later = winport::NewDrop({"later.bmp"}, POINT{3, 4});
  EXPECT_NE(later, finished);
  for (HDROP stale : {finished, static_cast<HDROP>(nullptr), reinterpret_cast<HDROP>(0x1234)}) {
    std::string buffer(bufferSize, '#');
    EXPECT_EQ(DragQueryFileA(stale, 0xFFFFFFFFu, nullptr, 0), 0u);
    EXPECT_EQ(DragQueryFileA(stale, 0, nullptr, 0), 0u);
    EXPECT_EQ(DragQueryFileA(stale, 0, &buffer[0], bufferSize), 0u);
    EXPECT_EQ(buffer, Expected(""));
    POINT place = {-1, -1};
    EXPECT_FALSE(DragQueryPoint(stale, &place));
    EXPECT_EQ(place.x, -1);
    EXPECT_EQ(place.y, -1);
  }
  DragFinish(finished);  // twice: harmless
  EXPECT_EQ(DragQueryFileA(other, 0xFFFFFFFFu, nullptr, 0), 1u);
  EXPECT_EQ(DragQueryFileA(other, 0, nullptr, 0), 9u);
  EXPECT_EQ(DragQueryFileA(later, 0, nullptr, 0), 9u);
  DragFinish(other);
  DragFinish(later);
}

}  // namespace
