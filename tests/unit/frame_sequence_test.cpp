/*
 * Checks how the names of a frame sequence are counted up from its first name. ParseFrameSequence
 * finds the number field once, and BuildFrameName then writes the name for an offset into a buffer
 * the caller supplies. One table of rows checks the names that come out, another the parsed field
 * itself, and the last tests cover long runs and names at the limit of the buffer.
 */
#include "common/frame_sequence.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Parses first once and asks for offsets 0 to count - 1. The one buffer is written over each time,
// so each name is copied into the vector before the next call.
std::vector<std::string> BuildNames(const char* first, int count) {
  FrameSequence sequence = ParseFrameSequence(first);
  std::vector<std::string> names;
  char name[frameNameBuffer];
  for (int offset = 0; offset < count; ++offset) {
    BuildFrameName(sequence, offset, name);
    names.push_back(name);
  }
  return names;
}

struct NamingCase {
  const char* first;
  std::vector<std::string> names;  // for offsets 0, 1, 2, ...
};

// Reports name the case, not the bytes of the record.
void PrintTo(const NamingCase& row, std::ostream* out) { *out << row.first; }

class FrameNaming : public testing::TestWithParam<NamingCase> {};

TEST_P(FrameNaming, CountsUpTheDigitsBeforeTheLastDot) {
  const NamingCase& row = GetParam();
  // The length of the expected list sets how many offsets are asked for, so a row needs no count
  // of its own.
  EXPECT_EQ(BuildNames(row.first, static_cast<int>(row.names.size())), row.names);
}

// A number that needs more digits takes the character before it: shot9 is followed by sho10. A
// name without digits starts at 0 in place of its last letter, so shot.bmp gives sho0.bmp. A
// backslash is not a folder separator here: in my.dir\frame07 the last dot is the one after my, so
// the y is what gets replaced.
INSTANTIATE_TEST_SUITE_P(
    NamesOfTheSequence, FrameNaming,
    testing::Values(
        NamingCase{"shot07.bmp", {"shot07.bmp", "shot08.bmp", "shot09.bmp"}},
        NamingCase{"frame0098.bmp",
                   {"frame0098.bmp", "frame0099.bmp", "frame0100.bmp", "frame0101.bmp"}},
        NamingCase{"img010.bmp", {"img010.bmp", "img011.bmp", "img012.bmp"}},
        NamingCase{"frame007", {"frame007", "frame008", "frame009"}},
        NamingCase{"shot8.bmp", {"shot8.bmp", "shot9.bmp", "sho10.bmp"}},
        NamingCase{"shot98.bmp", {"shot98.bmp", "shot99.bmp", "sho100.bmp"}},
        NamingCase{"shot.bmp", {"sho0.bmp", "sho1.bmp", "sho2.bmp"}},
        NamingCase{"frame", {"fram0", "fram1", "fram2"}},
        NamingCase{"my.dir\\frame07", {"m0.dir\\frame07", "m1.dir\\frame07", "m2.dir\\frame07"}},
        NamingCase{"07.bmp", {"07.bmp", "08.bmp", "09.bmp"}},
        // A letter above 0x7F ends the field like any other; digits in folders never count.
        NamingCase{"caf\xE9" "9.bmp", {"caf\xE9" "9.bmp", "caf10.bmp"}},
        NamingCase{"take2/shot5.v1.bmp", {"take2/shot5.v1.bmp", "take2/shot5.v2.bmp"}},
        NamingCase{"dir9/a.bmp", {"dir9/0.bmp", "dir9/1.bmp"}},
        // The number outgrows every character before it: the name grows rather than lose
        // its leading digits (which would name another frame).
        NamingCase{"7.bmp", {"7.bmp", "8.bmp", "9.bmp", "10.bmp", "11.bmp"}},
        NamingCase{".bmp", {"0.bmp", "1.bmp", "2.bmp"}},
        NamingCase{"", {"0", "1"}},
        // Fields beyond 32 bits, and numbers beyond seven digits, still count on.
        NamingCase{"f9999999.bmp", {"f9999999.bmp", "10000000.bmp", "10000001.bmp"}},
        NamingCase{"s99999999999999999999.bmp",
                   {"s99999999999999999999.bmp", "100000000000000000000.bmp"}},
        NamingCase{"s2147483647.bmp", {"s2147483647.bmp", "s2147483648.bmp"}}),
    [](const testing::TestParamInfo<NamingCase>& info) { return TestNameOf(info.param.first); });

struct ParseCase {
  const char* first;
  // Index just past the field: that of the last dot, or the name's length when it has none. It is
  // 6 for shot07.bmp and 8 for frame007.
  int fieldEnd;
  int digitCount;
  // Stops at 2147483647 when the digits stand for more, as the eleven nines of the last row do;
  // digitCount still counts all 11.
  int startNumber;
};

// Reports name the case, not the bytes of the record.
void PrintTo(const ParseCase& row, std::ostream* out) { *out << row.first; }

class FrameSequenceParsing : public testing::TestWithParam<ParseCase> {};

TEST_P(FrameSequenceParsing, FindsTheFieldBeforeTheLastDot) {
  const ParseCase& row = GetParam();
  FrameSequence sequence = ParseFrameSequence(row.first);
  EXPECT_EQ(sequence.firstName, row.first);
  EXPECT_EQ(sequence.fieldEnd, row.fieldEnd);
  EXPECT_EQ(sequence.digitCount, row.digitCount);
  EXPECT_EQ(sequence.startNumber, row.startNumber);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, FrameSequenceParsing,
    testing::Values(ParseCase{"shot07.bmp", 6, 2, 7}, ParseCase{"img010.bmp", 6, 3, 10},
                    ParseCase{"frame007", 8, 3, 7}, ParseCase{"shot.bmp", 4, 0, 0},
                    ParseCase{"", 0, 0, 0}, ParseCase{".bmp", 0, 0, 0},
                    ParseCase{"a.b.07.bmp", 6, 2, 7},
                    ParseCase{"s99999999999.bmp", 12, 11, 2147483647}),
    [](const testing::TestParamInfo<ParseCase>& info) { return TestNameOf(info.param.first); });

TEST(FrameNamingLimits, EveryNameKeepsTheFirstNamesLength) {
  const char* first = "clip/frame0995.bmp";
  // Offsets run to 998, so the last number is 995 + 998 = 1993, which still fits the four digits
  // of 0995.
  for (const std::string& name : BuildNames(first, 999)) {
    EXPECT_EQ(name.size(), std::string(first).size()) << name;
  }
}

TEST(FrameNamingLimits, NamesOfTheWholeBufferNeverWritePastIt) {
  // At offset 1 the 9 becomes 10 and takes the last a, so one a fewer is expected and the length
  // stays at maxFrameName.
  std::string longest(maxFrameName - 4, 'a');
  longest += "9.bm";  // 767 characters: the number grows into the letters before it
  std::string tooLong(2000, 'b');
  tooLong += "5.bmp";
  // The leading 9 is not part of the field, which ends at the end of the name, after an x. Offset
  // 0 therefore puts a 0 in place of the last x, and the length does not change.
  std::string growing = "9" + std::string(maxFrameName - 1, 'x');  // "9xxx..." has no dot
  struct Case {
    std::string first;
    int offset;
    std::string expected;
  } cases[] = {
      {longest, 1, std::string(maxFrameName - 5, 'a') + "10.bm"},
      {tooLong, 0, ""},  // longer than any frame name: no name at all rather than a cut one
      {"9" + std::string(maxFrameName - 1, 'x') + ".", 1, ""},
      {growing, 0, growing.substr(0, maxFrameName - 1) + "0"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << row.offset << " of a " << row.first.size()
                                    << "-character name");
    FrameSequence sequence = ParseFrameSequence(row.first.c_str());
    // The 16 extra bytes are a guard zone behind the size BuildFrameName may fill; any # missing
    // there is a write past the end.
    std::vector<char> buffer(frameNameBuffer + 16, '#');
    BuildFrameName(sequence, row.offset, buffer.data());
    // The buffer starts without a terminator, so this also relies on BuildFrameName writing one,
    // even when it gives no name.
    EXPECT_EQ(std::string(buffer.data()), row.expected);
    for (size_t at = frameNameBuffer; at < buffer.size(); ++at) ASSERT_EQ(buffer[at], '#');
  }
}

}  // namespace
