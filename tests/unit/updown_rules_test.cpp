// The up-down control's position rules apart from any widget: where a step goes in a range set
// either way round, with and without wrap, from inside and outside the range; and which buddy
// texts are positions.
#include "../../winport/comctl/updown_rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using winport::UpDownRange;
using winport::UpDownStep;

const UpDownRange k2To99{2, 99};
const UpDownRange kDefault{};  // 100 down to 0
const UpDownRange kWhole{INT_MIN, INT_MAX};

struct StepCase {
  const char* name;
  UpDownRange range;
  int position;
  UpDownStep step;
  bool wrap;
  int next;
};

const StepCase kSteps[] = {
    {"up_raises", k2To99, 10, UpDownStep::kUp, false, 11},
    {"down_lowers", k2To99, 10, UpDownStep::kDown, false, 9},
    {"up_stops_at_the_maximum", k2To99, 99, UpDownStep::kUp, false, 99},
    {"down_stops_at_the_minimum", k2To99, 2, UpDownStep::kDown, false, 2},
    {"wrap_up_from_the_maximum", k2To99, 99, UpDownStep::kUp, true, 2},
    {"wrap_down_from_the_minimum", k2To99, 2, UpDownStep::kDown, true, 99},
    {"wrap_inside_steps_plainly", k2To99, 50, UpDownStep::kUp, true, 51},
    // Outside the range a step comes back to the nearest end, wrap or not: no wrap round from
    // a position that was never in the range.
    {"above_the_range_down", k2To99, 500, UpDownStep::kDown, false, 99},
    {"above_the_range_up", k2To99, 500, UpDownStep::kUp, false, 99},
    {"above_the_range_up_with_wrap", k2To99, 500, UpDownStep::kUp, true, 99},
    {"below_the_range_down_with_wrap", k2To99, 0, UpDownStep::kDown, true, 2},
    {"below_the_range_up", k2To99, 0, UpDownStep::kUp, false, 2},
    // The platform's default range is inverted: up lowers the position.
    {"default_up_lowers", kDefault, 30, UpDownStep::kUp, false, 29},
    {"default_down_raises", kDefault, 30, UpDownStep::kDown, false, 31},
    {"default_up_stops_at_0", kDefault, 0, UpDownStep::kUp, false, 0},
    {"default_down_stops_at_100", kDefault, 100, UpDownStep::kDown, false, 100},
    {"default_wrap_up_from_0", kDefault, 0, UpDownStep::kUp, true, 100},
    {"default_wrap_down_from_100", kDefault, 100, UpDownStep::kDown, true, 0},
    // The widest range: no step overflows.
    {"whole_range_up_at_int_max", kWhole, INT_MAX, UpDownStep::kUp, false, INT_MAX},
    {"whole_range_down_at_int_min", kWhole, INT_MIN, UpDownStep::kDown, false, INT_MIN},
    {"whole_range_wrap_at_int_max", kWhole, INT_MAX, UpDownStep::kUp, true, INT_MIN},
    {"one_value_range_with_wrap", UpDownRange{7, 7}, 7, UpDownStep::kUp, true, 7},
};

TEST(UpDownRules, StepGoesTowardItsEndAndStaysWithinTheRange) {
  for (const StepCase& c : kSteps) {
    EXPECT_EQ(winport::StepPosition(c.range, c.position, c.step, c.wrap), c.next) << c.name;
  }
}

TEST(UpDownRules, RangeHoldsWhicheverWayRoundItIsSet) {
  struct Case {
    UpDownRange range;
    int value;
    bool in;
    int clamped;
  } cases[] = {{k2To99, 2, true, 2},      {k2To99, 99, true, 99},   {k2To99, 1, false, 2},
               {k2To99, 100, false, 99},  {kDefault, 0, true, 0},   {kDefault, 100, true, 100},
               {kDefault, -1, false, 0},  {kDefault, 101, false, 100}};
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

const TextCase kTexts[] = {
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
  for (const TextCase& c : kTexts) {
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
