// The up-down control's position rules apart from any widget: where a step goes in a range set
// either way round, with and without wrap, from inside and outside the range; and which buddy
// texts are positions.
#include "winport/comctl/updown_rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using winport::UpDownRange;
using winport::UpDownStep;

const UpDownRange range2To99{2, 99};
const UpDownRange defaultRange{};  // 100 down to 0
const UpDownRange whole{INT_MIN, INT_MAX};

struct StepCase {
  const char* name;
  UpDownRange range;
  int position;
  UpDownStep step;
  bool wrap;
  int next;
};

const StepCase stepCases[] = {
    {"up_raises", range2To99, 10, UpDownStep::up, false, 11},
    {"down_lowers", range2To99, 10, UpDownStep::down, false, 9},
    {"up_stops_at_the_maximum", range2To99, 99, UpDownStep::up, false, 99},
    {"down_stops_at_the_minimum", range2To99, 2, UpDownStep::down, false, 2},
    {"wrap_up_from_the_maximum", range2To99, 99, UpDownStep::up, true, 2},
    {"wrap_down_from_the_minimum", range2To99, 2, UpDownStep::down, true, 99},
    {"wrap_inside_steps_plainly", range2To99, 50, UpDownStep::up, true, 51},
    // Outside the range a step comes back to the nearest end, wrap or not: no wrap round from
    // a position that was never in the range.
    {"above_the_range_down", range2To99, 500, UpDownStep::down, false, 99},
    {"above_the_range_up", range2To99, 500, UpDownStep::up, false, 99},
    {"above_the_range_up_with_wrap", range2To99, 500, UpDownStep::up, true, 99},
    {"below_the_range_down_with_wrap", range2To99, 0, UpDownStep::down, true, 2},
    {"below_the_range_up", range2To99, 0, UpDownStep::up, false, 2},
    // The platform's default range is inverted: up lowers the position.
    {"default_up_lowers", defaultRange, 30, UpDownStep::up, false, 29},
    {"default_down_raises", defaultRange, 30, UpDownStep::down, false, 31},
    {"default_up_stops_at_0", defaultRange, 0, UpDownStep::up, false, 0},
    {"default_down_stops_at_100", defaultRange, 100, UpDownStep::down, false, 100},
    {"default_wrap_up_from_0", defaultRange, 0, UpDownStep::up, true, 100},
    {"default_wrap_down_from_100", defaultRange, 100, UpDownStep::down, true, 0},
    // The widest range: no step overflows.
    {"whole_range_up_at_int_max", whole, INT_MAX, UpDownStep::up, false, INT_MAX},
    {"whole_range_down_at_int_min", whole, INT_MIN, UpDownStep::down, false, INT_MIN},
    {"whole_range_wrap_at_int_max", whole, INT_MAX, UpDownStep::up, true, INT_MIN},
    {"one_value_range_with_wrap", UpDownRange{7, 7}, 7, UpDownStep::up, true, 7},
};

TEST(UpDownRules, StepGoesTowardItsEndAndStaysWithinTheRange) {
  for (const StepCase& c : stepCases) {
    EXPECT_EQ(winport::StepPosition(c.range, c.position, c.step, c.wrap), c.next) << c.name;
  }
}

TEST(UpDownRules, RangeHoldsWhicheverWayRoundItIsSet) {
  struct Case {
    UpDownRange range;
    int value;
    bool in;
    int clamped;
  } cases[] = {{range2To99, 2, true, 2},       {range2To99, 99, true, 99},
               {range2To99, 1, false, 2},      {range2To99, 100, false, 99},
               {defaultRange, 0, true, 0},     {defaultRange, 100, true, 100},
               {defaultRange, -1, false, 0},   {defaultRange, 101, false, 100}};
  for (const Case& c : cases) {
    EXPECT_EQ(winport::InRange(c.range, c.value), c.in) << c.value;
    EXPECT_EQ(winport::ClampToRange(c.range, c.value), c.clamped) << c.value;
  }
}

struct TextCase {
  const char* text;
  bool isPosition;
  int value;
};

const TextCase textCases[] = {
    {"12", true, 12},
    {"0", true, 0},
    {"007", true, 7},
    {"-5", true, -5},
    {"+5", true, 5},
    {" 12", true, 12},
    {"12  ", true, 12},  // trailing blanks, as a user leaves them after typing
    {"\t12\t", true, 12},
    {"2147483647", true, INT_MAX},
    {"", false, 0},
    {"   ", false, 0},
    {"-", false, 0},
    {"1 2", false, 0},
    {"12a", false, 0},
    {"1,000", false, 0},  // thousands separators are never the buddy's
    {"2147483648", false, 0},
    {"99999999999999999999", false, 0},
};

TEST(UpDownRules, BuddyTextIsAPositionOnlyAsDigitsWithBlanksAround) {
  for (const TextCase& c : textCases) {
    int value = -777;
    EXPECT_EQ(winport::ReadUpDownBuddyInt(c.text, value), c.isPosition) << '"' << c.text << '"';
    int expected = c.isPosition ? c.value : -777;  // a refused text leaves the value
    EXPECT_EQ(value, expected) << '"' << c.text << '"';
  }
}

TEST(UpDownRules, BuddyShowsPlainDecimalDigits) {
  EXPECT_EQ(winport::BuddyText(12345), "12345");
  EXPECT_EQ(winport::BuddyText(0), "0");
  EXPECT_EQ(winport::BuddyText(-40), "-40");
  EXPECT_EQ(winport::BuddyText(INT_MIN), "-2147483648");
}

}  // namespace
