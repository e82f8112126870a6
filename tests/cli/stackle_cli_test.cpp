// Stackle as a process with no display, where it differs from Kinetro: the strip it writes.
// What both programs do alike is in program_process_test.cpp.
#include "support/process.h"
#include "support/programs.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

TEST(StackleProcess, TheStripHoldsTheFramesUnderTheHeaderOfTheFirst) {
  TempDir dir;
  WriteFrames(dir, 3, BmpShape{});  // 4 x 2 at 24 bits: 24 bytes of pixels each
  ProcessResult result = RunProgram("stackle", stackle.Arguments(3, FrameName(0), "strip.bmp"),
                                    dir.Root());
  ASSERT_EQ(result.standardError, "Stackle: Done.\n");
  Bytes strip = ReadBytes(dir.Path("strip.bmp"));
  ASSERT_EQ(strip.size(), 54u + 3 * 24);
  EXPECT_EQ(Get32(strip, bfSizeAt), 54u + 3 * 24);
  EXPECT_EQ(Get32(strip, biHeightAt), 6u);
  Bytes last = ReadBytes(dir.Path(FrameName(2)));
  EXPECT_EQ(Bytes(strip.begin() + 54, strip.begin() + 78), Bytes(last.begin() + 54, last.end()))
      << "the last frame's rows first";
}

}  // namespace
