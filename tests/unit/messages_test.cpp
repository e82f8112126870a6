#include "common/messages.h"
#include "common/process_globals.h"
#include "support/program_named.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

testing::Environment* const named = testing::AddGlobalTestEnvironment(new ProgramNamed("Stackle"));

class MessageReporting : public testing::Test {
 protected:
  void TearDown() override { mainDialog = nullptr; }
  BoxRecorder recorder;
};

TEST_F(MessageReporting, FileProblemsShowTextLineBreakAndNameWithTheWarningIcon) {
  struct Case {
    const char* text;
    const char* name;
    std::string shown;
  } cases[] = {
      {"Can't open input file", "shot08.bmp", "Can't open input file\nshot08.bmp"},
      {"Error reading file", "100%.bmp", "Error reading file\n100%.bmp"},  // never a format
      {"Error reading file", "%s%s%n%d.bmp", "Error reading file\n%s%s%n%d.bmp"},
      {"Can't create output file", "", "Can't create output file\n"},
  };
  for (const Case& row : cases) ReportFileProblem(row.text, row.name);
  ASSERT_EQ(recorder.boxes.size(), 4u);
  for (size_t at = 0; at < 4; ++at) {
    EXPECT_EQ(recorder.boxes[at], (RecordedBox{nullptr, "Stackle", cases[at].shown, MB_ICONWARNING}));
  }
}

TEST_F(MessageReporting, BoxesBelongToTheMainDialogOnceItIsSet) {
  ShowMessage("Done.", MB_OK);
  mainDialog = reinterpret_cast<HWND>(0x1234);
  ShowMessage("Done.", MB_OK);
  ASSERT_EQ(recorder.boxes.size(), 2u);
  EXPECT_EQ(recorder.boxes[0], (RecordedBox{nullptr, "Stackle", "Done.", MB_OK}));
  EXPECT_EQ(recorder.boxes[1], (RecordedBox{mainDialog, "Stackle", "Done.", MB_OK}));
}

TEST_F(MessageReporting, ANameLongerThanTheMessageBufferIsCutNotOverrun) {
  std::string name(5000, 'n');
  ReportFileProblem("Can't open input file", name.c_str());
  ASSERT_EQ(recorder.boxes.size(), 1u);
  const std::string& text = recorder.boxes[0].text;
  EXPECT_EQ(text.size(), 1023u);
  EXPECT_EQ(text.substr(0, 22), "Can't open input file\n");
  EXPECT_EQ(text.substr(22), std::string(1023 - 22, 'n'));
}

}  // namespace
