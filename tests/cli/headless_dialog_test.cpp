// A dialog in a process without a display: one line on standard error, and no Qt loaded.
#include "support/test_support.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const char dialogLine[] = "Kinetro: the dialog cannot be opened: no display\n";

// Every call fails as on a window that does not exist; GetFocus and GetSystemMetrics simply
// have nothing to give.
const char callResults[] =
    "dialog -1\n"
    "GetDlgItem 0 1400\n"
    "GetDlgItemTextA 0 1400\n"
    "text \"\"\n"
    "SetDlgItemTextA 0 1400\n"
    "GetDlgItemInt 0 1400\n"
    "translated 0\n"
    "SendDlgItemMessageA 0 1400\n"
    "EndDialog 0 1400\n"
    "IsWindowEnabled 0 1400\n"
    "SetWindowPos 0 1400\n"
    "GetWindowRect 0 1400\n"
    "GetFocus 0 0\n"
    "GetSystemMetrics 0 0\n"
    "SetCursor 1 0\n";

TEST(HeadlessDialog, IsOneLineOnStandardErrorAndEveryWindowCallFails) {
  TempDir dir;
  for (const char* display : {"DISPLAY=", "DISPLAY=:987", "WAYLAND_DISPLAY=wayland-987"}) {
    ProcessResult result = RunProgram("headless_dialog_program", {}, dir.Root(), {display});
    EXPECT_EQ(result.exitStatus, 0) << display;
    EXPECT_EQ(result.standardError, dialogLine) << display;
    EXPECT_EQ(result.standardOutput, callResults) << display;
  }
}

TEST(HeadlessDialog, NeverLoadsQt) {
  TempDir dir;
  ProcessResult result = RunProgram("headless_dialog_program", {}, dir.Root(), {"LD_DEBUG=files"});
  EXPECT_NE(result.standardError.find("file=libc.so"), std::string::npos) << "no loader trace";
  EXPECT_EQ(result.standardError.find("Qt6"), std::string::npos);
  EXPECT_EQ(result.standardError.find("winport_qt"), std::string::npos);
  EXPECT_NE(result.standardError.find(dialogLine), std::string::npos);
}

// Started without arguments, each program opens its dialog; with no display that is the one line,
// status 0, nothing written, and no Qt.
TEST(HeadlessDialog, EachProgramWithoutArgumentsWritesTheLineAndEndsWithStatusZero) {
  const struct {
    const char* program;
    const char* line;
  } programs[] = {
      {"stackle", "Stackle: the dialog cannot be opened: no display\n"},
      {"kinetro", "Kinetro: the dialog cannot be opened: no display\n"},
  };
  for (const auto& run : programs) {
    TempDir dir;
    ProcessResult result = RunProgram(run.program, {}, dir.Root(), {"LD_DEBUG=files"});
    EXPECT_EQ(result.exitStatus, 0) << run.program;
    EXPECT_EQ(result.standardOutput, "") << run.program;
    EXPECT_NE(result.standardError.find("file=libc.so"), std::string::npos) << "no loader trace";
    EXPECT_EQ(result.standardError.find("Qt6"), std::string::npos) << run.program;
    EXPECT_EQ(result.standardError.find("winport_qt"), std::string::npos) << run.program;
    result = RunProgram(run.program, {}, dir.Root());
    EXPECT_EQ(result.standardError, run.line);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.Root())) << run.program << " wrote a file";
  }
}

}  // namespace
