// Stackle as a process with no display: its boxes on standard error, its exit status, its files.
#include "support/test_support.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class StackleProcess : public testing::Test {
 protected:
  void SetUp() override {
    for (int number = 7; number <= 9; ++number) {
      BmpShape shape;
      shape.seed = static_cast<uint8_t>(number);
      WriteBytes(dir.Path("shot0" + std::to_string(number) + ".bmp"), MakeBmp(shape));
    }
  }
  ProcessResult Run(const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment = {}) {
    return RunProgram("stackle", arguments, dir.Root(), environment);
  }
  TempDir dir;
};

TEST_F(StackleProcess, EveryOutcomeIsOneBoxOnStandardErrorAndStatusZero) {
  struct Case {
    std::vector<std::string> arguments;
    std::string standardError;
    long stripSize;  // -1: no strip.bmp
  } cases[] = {
      {{"3", "shot07.bmp", "strip.bmp"}, "Stackle: Done.\n", 54 + 3 * 24},
      {{"3", "shot07.bmp", "strip.bmp", "more"},
       "Stackle: warning: Syntax:\n   STACKLE <frames> <infile> <outfile>\n", -1},
      {{"1"}, "Stackle: warning: Syntax:\n   STACKLE <frames> <infile> <outfile>\n", -1},
      {{"100", "shot07.bmp", "strip.bmp"},
       "Stackle: warning: Invalid frame count (valid range: 2..99)\n", -1},
      {{"4", "shot07.bmp", "strip.bmp"},
       "Stackle: warning: Can't open input file\n  shot10.bmp\n", -1},  // no partial strip
      {{"3", "shot07.bmp", ""}, "Stackle: warning: Can't create output file\n  \n", -1},
  };
  for (const Case& row : cases) {
    unlink(dir.Path("strip.bmp").c_str());
    ProcessResult result = Run(row.arguments);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.standardError, row.standardError);
    long size = Exists(dir.Path("strip.bmp")) ? static_cast<long>(ReadBytes(dir.Path("strip.bmp")).size()) : -1;
    EXPECT_EQ(size, row.stripSize) << row.standardError;
  }
}

TEST_F(StackleProcess, ADisplayThatDoesNotAnswerCountsAsNone) {
  // Qt would end the process on a display it cannot connect to; the box goes to standard error.
  for (const char* display : {"DISPLAY=:987", "DISPLAY=localhost:987", "DISPLAY=nonsense",
                              "WAYLAND_DISPLAY=wayland-987", "QT_QPA_PLATFORM=xcb",
                              "QT_QPA_PLATFORM=wayland"}) {
    ProcessResult result = Run({"3", "shot07.bmp", "strip.bmp"}, {display});
    EXPECT_EQ(result.exitStatus, 0) << display;
    EXPECT_EQ(result.standardError, "Stackle: Done.\n") << display;
  }
}

TEST_F(StackleProcess, AHeadlessRunNeverLoadsQt) {
  // The dynamic loader lists every library it loads; the Qt backend must not be among them.
  ProcessResult result = Run({"3", "shot07.bmp", "strip.bmp"}, {"LD_DEBUG=files"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_NE(result.standardError.find("file=libc.so"), std::string::npos) << "no loader trace";
  EXPECT_EQ(result.standardError.find("Qt6"), std::string::npos);
  EXPECT_EQ(result.standardError.find("winport_qt"), std::string::npos);
  EXPECT_NE(result.standardError.find("Stackle: Done.\n"), std::string::npos);
}

}  // namespace
