// Dialog units to pixels and the number in a dialog item, worked out by hand.
#include "winport/user/dialog_items.h"
#include "winport/user/dialog_units.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace {

using winport::BaseUnits;

TEST(DialogUnits, MulDivRoundsHalvesAwayFromZeroAsWin32) {
  struct { int a, b, c, result; } cases[] = {
      {7, 6, 4, 11},     // 10.5
      {-7, 6, 4, -11},   // -10.5
      {5, 6, 4, 8},      // 7.5
      {27, 13, 8, 44},   // 43.875
      {77, 13, 8, 125},  // 125.125
      {9, 13, 8, 15},    // 14.625
      {8, 96, 72, 11},   // 10.67: 8 points at 96 dots per inch
      {7, 6, -4, -11},
      {1, 1, 0, -1},     // no divisor
      {INT_MAX, 4, 2, -1},  // beyond an int
      {INT_MAX, 2, 2, INT_MAX},  // the 64-bit product fits
  };
  for (auto test : cases) {
    EXPECT_EQ(winport::MulDivRounded(test.a, test.b, test.c), test.result)
        << test.a << " * " << test.b << " / " << test.c;
  }
}

TEST(DialogUnits, AverageWidthRoundsTheMeanOfTheFiftyTwoLetters) {
  struct { int extent, height, x, y; } cases[] = {
      {312, 13, 6, 13},  // 6.0 per letter
      {337, 13, 6, 13},  // 6.48: 337 / 26 = 12, (12 + 1) / 2 = 6
      {338, 13, 7, 13},  // 6.5: 13, (13 + 1) / 2 = 7
      {363, 12, 7, 12},
      {364, 12, 7, 12},  // 7.0
      {0, 0, 0, 0},
  };
  for (auto test : cases) {
    BaseUnits units = winport::BaseUnitsOf(test.extent, test.height);
    EXPECT_EQ(units.x, test.x) << test.extent;
    EXPECT_EQ(units.y, test.y) << test.extent;
  }
}

// The programs' dialog, 232 x 77 units, at the base units of an 8-point Windows dialog font
// (6 x 13) and of the stand-in measured here (6 x 12).
TEST(DialogUnits, TemplateRectanglesBecomePixels) {
  struct { int x, y, cx, cy; BaseUnits base; winport::PixelRect pixels; } cases[] = {
      {0, 0, 232, 77, {6, 13}, {0, 0, 348, 125}},
      {0, 0, 232, 77, {6, 12}, {0, 0, 348, 116}},
      {7, 27, 26, 8, {6, 13}, {11, 44, 39, 13}},     // 10.5 and 43.875 rounded
      {36, 26, 177, 12, {6, 13}, {54, 42, 266, 20}},  // 265.5 and 19.5 up
      {-3, -5, 0, 0, {6, 13}, {-5, -8, 0, 0}},        // -4.5 and -8.125
  };
  for (auto test : cases) {
    winport::PixelRect got =
        winport::DialogUnitsToPixels(test.x, test.y, test.cx, test.cy, test.base);
    EXPECT_EQ(got.x, test.pixels.x);
    EXPECT_EQ(got.y, test.pixels.y);
    EXPECT_EQ(got.width, test.pixels.width);
    EXPECT_EQ(got.height, test.pixels.height) << test.x << "," << test.y;
  }
}

TEST(DialogUnits, FontHeightFromPointsAndDotsPerInch) {
  EXPECT_EQ(winport::FontPixelHeight(8, 96), 11);
  EXPECT_EQ(winport::FontPixelHeight(8, 120), 13);  // 13.33
  EXPECT_EQ(winport::FontPixelHeight(9, 96), 12);
  EXPECT_EQ(winport::FontPixelHeight(8, 144), 16);
}

TEST(ReadDlgItemInt, ReadsAsGetDlgItemIntDoes) {
  struct { const char* text; BOOL isSigned; UINT value; BOOL translated; } cases[] = {
      {"", FALSE, 0, FALSE},
      {"   ", FALSE, 0, FALSE},
      {"abc", FALSE, 0, FALSE},
      {"10", FALSE, 10, TRUE},
      {" \t 99", FALSE, 99, TRUE},       // blanks before the number are skipped
      {"0099", FALSE, 99, TRUE},
      {"99 ", FALSE, 0, FALSE},          // anything after the digits is no number
      {"1e3", FALSE, 0, FALSE},
      {"+5", FALSE, 0, FALSE},
      {"-5", FALSE, 0, FALSE},           // unsigned: a sign is no digit
      {"4294967295", FALSE, UINT_MAX, TRUE},
      {"4294967296", FALSE, 0, FALSE},
      {"18446744073709551617", FALSE, 0, FALSE},  // would wrap a 64-bit sum
      {"-5", TRUE, static_cast<UINT>(-5), TRUE},
      {"-", TRUE, 0, FALSE},
      {"2147483647", TRUE, 2147483647u, TRUE},
      {"2147483648", TRUE, 0, FALSE},
      {"-2147483648", TRUE, 0x80000000u, TRUE},
      {"-2147483649", TRUE, 0, FALSE},
      {"2147483648", FALSE, 2147483648u, TRUE},  // a rate the dialog then reads as negative
  };
  for (auto test : cases) {
    BOOL translated = !test.translated;
    EXPECT_EQ(winport::ReadDlgItemInt(test.text, test.isSigned, translated), test.value)
        << '"' << test.text << "\" signed " << test.isSigned;
    EXPECT_EQ(translated, test.translated) << '"' << test.text << '"';
  }
}

}  // namespace
