#include "common/numbers.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(ParseArgumentNumber, ReadsLikeAtoiAndSaturatesBeyondThirtyTwoBits) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {
      {"2", 2},
      {"10abc", 10},
      {"-5", -5},
      {"+7", 7},
      {"  12abc", 12},
      {" \t\n\v\f\r9", 9},
      {"99.9", 99},
      {"007", 7},
      {"", 0},
      {"abc", 0},
      {"+", 0},
      {"- 5", 0},   // the sign must touch the digits
      {"+-5", 0},   // one sign only
      {"++3", 0},
      {"1 2", 1},
      {"2147483647", INT32_MAX},
      {"2147483648", INT32_MAX},
      {"4294967298", INT32_MAX},  // wrapped by a 32-bit atoi to 2
      {"4294967306", INT32_MAX},  // and this to 10
      {"99999999999999999999999999", INT32_MAX},  // far past 64 bits
      {"-2147483648", INT32_MIN},
      {"-2147483649", INT32_MIN},
      {"-4294967286", INT32_MIN},  // wrapped to 10
      {"-4294967298", INT32_MIN},
  };
  for (const Case& row : cases) {
    EXPECT_EQ(ParseArgumentNumber(row.text), row.value) << '"' << row.text << '"';
  }
}

}  // namespace
