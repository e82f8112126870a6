/*
 * Holds the table of header kinds to rows written out by hand, then checks what is worked out from
 * a kind or a depth: masks, row stride and colour table entries. The shared HeaderKindCases rows
 * give a size and the traits expected of it, and FindHeaderKind turns the size into the kind the
 * other functions take. The last test walks headerKinds itself and looks for the resulting lists
 * in the README.
 */
#include "common/frame_headers.h"
#include "support/header_kind_cases.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

namespace {

class FrameHeaderKinds : public testing::TestWithParam<HeaderKindCase> {};

TEST_P(FrameHeaderKinds, TheOneTableHasTheKindAsReadersTakeIt) {
  const HeaderKindCase& row = GetParam();
  std::optional<HeaderKind> kind = FindHeaderKind(row.size);
  ASSERT_EQ(kind.has_value(), row.known);
  if (!kind) return;
  EXPECT_EQ(HeaderSize(*kind), row.size);
  EXPECT_EQ(PlatformLoads(*kind), row.platform);
  EXPECT_EQ(!HasCoreSizes(*kind), row.stackle);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FrameHeaderKinds, testing::ValuesIn(HeaderKindCases()),
                         HeaderKindCaseName);

TEST(FrameHeaderKinds, EveryKindOfTheTableIsACase) {
  size_t known = 0;
  // Each known row adds 1, so a kind put in the table without a row here makes the counts differ.
  for (const HeaderKindCase& row : HeaderKindCases()) known += row.known;
  EXPECT_EQ(known, std::size(headerKinds));
}

// What an info header of each kind adds: masks inside from 52 bytes on, an alpha mask from 56.
TEST(FrameHeaderKinds, MasksLieWhereTheKindKeepsThem) {
  struct Case {
    DWORD size;
    DWORD compression;
    DWORD count;
    DWORD bytesAfter;
  } cases[] = {
      {40, BI_RGB, 0, 0},           {40, BI_BITFIELDS, 3, 12},    {40, biAlphaBitfields, 4, 16},
      {52, BI_BITFIELDS, 3, 0},     {56, BI_BITFIELDS, 4, 0},     {64, BI_BITFIELDS, 0, 0},
      {108, BI_BITFIELDS, 4, 0},    {124, BI_BITFIELDS, 4, 0},    {12, BI_BITFIELDS, 0, 0},
  };
  // With BI_BITFIELDS a 40-byte header has 3 masks of 4 bytes behind it, so 12 bytes; a 52-byte
  // header holds the same 3 itself, so 0.
  for (const Case& row : cases) {
    std::optional<HeaderKind> kind = FindHeaderKind(row.size);
    SCOPED_TRACE("header of " + std::to_string(row.size) + " bytes, compression " +
                 std::to_string(row.compression));
    ASSERT_TRUE(kind.has_value());
    EXPECT_EQ(MaskCount(*kind, row.compression), row.count);
    EXPECT_EQ(MaskBytesAfterHeader(*kind, row.compression), row.bytesAfter);
  }
}

TEST(FrameHeaderKinds, StrideAndColourTableFollowTheDepth) {
  // 5 pixels of 24 bits are 15 bytes, padded to a multiple of 4: 16.
  EXPECT_EQ(RowStride(5, 24), 16u);
  EXPECT_EQ(RowStride(33, 1), 8u);
  EXPECT_EQ(RowStride(uint64_t{1} << 31, 32), uint64_t{1} << 33);  // no 32-bit wrap
  // A count of 0 means the full table, 2 to the power 8; a count above the depth's limit is cut to
  // it, as 300 to 2 for 1 bit.
  EXPECT_EQ(DeclaredColourEntries(8, 0), 256u);
  EXPECT_EQ(DeclaredColourEntries(4, 12), 12u);
  EXPECT_EQ(DeclaredColourEntries(1, 300), 2u);
  EXPECT_EQ(DeclaredColourEntries(24, 5), 0u);
}

// A README that cannot be opened gives an empty string, which the caller asserts against.
std::string ReadmeText() {
  std::ifstream in(std::string(PROJECT_SOURCE_DIR) + "/README.md");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string KindsList(bool (*takes)(HeaderKind)) {
  std::string list;
  for (HeaderKind kind : headerKinds) {
    if (!takes(kind)) continue;
    list += (list.empty() ? "" : ", ") + std::string(HeaderKindName(kind));
  }
  return list;
}

// The README's lists of the headers each program takes are the table's.
TEST(FrameHeaderKinds, TheReadmeListsWhatTheTableSays) {
  std::string readme = ReadmeText();
  ASSERT_FALSE(readme.empty());
  // The full stop is part of the text searched for, so a README list that goes on with more kinds
  // does not match. Names must also stand in table order.
  std::string stackle =
      "Info headers: " + KindsList([](HeaderKind kind) { return !HasCoreSizes(kind); }) + ".";
  std::string kinetro = "Info headers: " + KindsList(PlatformLoads) + ".";
  EXPECT_NE(readme.find(stackle), std::string::npos) << "Stackle's list: " << stackle;
  EXPECT_NE(readme.find(kinetro), std::string::npos) << "Kinetro's list: " << kinetro;
}

}  // namespace
