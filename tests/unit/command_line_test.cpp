// Stackle's command line: the cases it shares with Kinetro's, with its row. Stackle has no case
// of its own: its arguments are the count and the two names that both programs take.
#include "stackle/command_line.h"
#include "program_command_line_cases.h"
#include "support/programs.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A strip of frames of 4 x 2 at 24 bits: the 54 bytes of headers, then 24 bytes a frame.
int FramesInStrip(const std::string& output) {
  if (!Exists(output)) return -1;
  size_t size = ReadBytes(output).size();
  return size >= 54 && (size - 54) % 24 == 0 ? static_cast<int>((size - 54) / 24) : -1;
}

INSTANTIATE_TEST_SUITE_P(Stackle, SharedCommandLine,
                         testing::Values(CommandLineUnderTest{&stackle, RunCommandLine,
                                                              FramesInStrip, false}),
                         CommandLineProgram);

}  // namespace
