// Stackle's dialog as the program runs it: template 102 from its embedded resources, its own
// MainDialogProc, real widgets, boxes and choosers on Qt's offscreen platform.
#include "../../common/process_globals.h"
#include "../../stackle/stackle_ids.h"
#include "../../stackle/strip_dialog.h"
#include "../../stackle/strip_engine.h"
#include "support/modal_window.h"
#include "program_dialog.h"
#include "program_dialog_cases.h"
#include "support/process.h"
#include "support/program_named.h"
#include "support/test_support.h"

#include <windows.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

testing::Environment* const named = testing::AddGlobalTestEnvironment(new ProgramNamed("Stackle"));

const char caption[] = "Stackle";
const char enterFilename[] = "Please enter a filename";
const char badCount[] = "Invalid frame count (valid range: 2..99)";

SeenBox Warning(const std::string& text) { return {true, caption, text, true}; }
SeenBox Done() { return {true, caption, "Done.", false}; }

class StackleDialog : public testing::Test {
 protected:
  void SetUp() override {
    for (int number = 7; number <= 9; ++number) {
      BmpShape shape;
      shape.seed = static_cast<uint8_t>(number * 20);
      WriteBytes(Path("shot0" + std::to_string(number) + ".bmp"), MakeBmp(shape));
    }
  }
  void TearDown() override { ExpectNoWindowLeft(); }

  std::string Path(const std::string& name) const { return dir.Path(name); }
  INT_PTR Run(std::function<void(QWidget*)> steps) { return RunMainDialog(MainDialogProc, steps); }
  // Fields for a run that succeeds: shot07.bmp to shot09.bmp into strip.bmp.
  void FillForRun() {
    SetField(IDC_FIRST_FILE, Path("shot07.bmp"));
    SetField(IDC_OUTPUT, Path("strip.bmp"));
    SetField(IDC_FRAMES, "3");
  }
  // Presses "&Glue" and answers the boxes that come, as many as asked for.
  std::vector<SeenBox> Glue(QWidget* dialog, int boxes = 1) {
    std::vector<SeenBox> seen;
    for (int box = 0; box < boxes; ++box) AnswerBox(seen);
    Click(dialog, IDOK);
    return seen;
  }
  std::vector<std::string> Fields(QWidget* dialog) {
    return {FieldText(dialog, IDC_FIRST_FILE), FieldText(dialog, IDC_OUTPUT),
            FieldText(dialog, IDC_FRAMES)};
  }

  TempDir dir;
};

// The cases both programs share (program_dialog_test.cpp), over this program's row.
INSTANTIATE_TEST_SUITE_P(BothPrograms, SharedDialog,
                         testing::Values(DialogUnderTest{&stackleValues, MainDialogProc}),
                         ProgramOf);

// ---- start ---------------------------------------------------------------------------------

TEST_F(StackleDialog, StartsCentredOnTheScreenWithTenFramesAndTheFocusInTheFirstField) {
  INT_PTR result = Run([](QWidget* dialog) {
    RECT frame;
    ASSERT_TRUE(GetWindowRect(mainDialog, &frame));
    QSize screen = QGuiApplication::primaryScreen()->size();
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), screen.width());
    ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), screen.height());
    int width = frame.right - frame.left, height = frame.bottom - frame.top;
    EXPECT_EQ(width, dialog->frameGeometry().width());
    EXPECT_EQ(frame.left, (screen.width() - width) >> 1);
    EXPECT_EQ(frame.top, (screen.height() - height) >> 1);
    EXPECT_EQ(dialog->frameGeometry().topLeft(), QPoint(frame.left, frame.top));
    EXPECT_EQ(dialog->windowTitle(), "Stackle");
    EXPECT_EQ(FieldText(dialog, IDC_FRAMES), "10");
    EXPECT_EQ(FieldText(dialog, IDC_FIRST_FILE), "");
    EXPECT_EQ(FieldText(dialog, IDC_OUTPUT), "");
    EXPECT_TRUE(HasFocus(dialog, IDC_FIRST_FILE));
  });
  EXPECT_EQ(result, endedByTest);
}

struct CentringCase {
  RECT frame;
  int screenWidth;
  int screenHeight;
  int x;
  int y;
};

TEST(StackleCentring, HalvesTheDifferenceRoundingDownAlsoBelowZero) {
  const CentringCase cases[] = {
      {{0, 0, 300, 200}, 300, 200, 0, 0},
      {{0, 0, 100, 51}, 201, 100, 50, 24},       // odd differences above zero round down too
      {{0, 0, 401, 300}, 300, 300, -51, 0},      // -101 gives -51, not -50
      {{40, 10, 441, 110}, 300, 600, -51, 250},  // only the size counts, not the place
      {{0, 0, 10, 103}, 10, 2, 0, -51},
      {{0, 0, 500, 400}, 300, 200, -100, -100},
  };
  for (const CentringCase& test : cases) {
    WindowPlace place = CentredPlace(test.frame, test.screenWidth, test.screenHeight);
    EXPECT_EQ(place.x, test.x) << test.frame.right << " on " << test.screenWidth;
    EXPECT_EQ(place.y, test.y) << test.frame.bottom << " on " << test.screenHeight;
  }
}

// Run with a screen narrower and lower than the dialog (narrow_screen.json), where the place is
// negative; its difference in width is odd, so the rounding shows.
TEST_F(StackleDialog, NarrowScreenPutsTheDialogAtANegativePlaceRoundedDown) {
  Run([](QWidget*) {
    RECT frame;
    ASSERT_TRUE(GetWindowRect(mainDialog, &frame));
    QSize screen = QGuiApplication::primaryScreen()->size();
    int xDifference = screen.width() - (frame.right - frame.left);
    int yDifference = screen.height() - (frame.bottom - frame.top);
    ASSERT_LT(xDifference, 0) << "a screen narrower than the dialog: run with "
                                 "QT_QPA_PLATFORM=offscreen:configfile=narrow_screen.json";
    ASSERT_LT(yDifference, 0) << "a screen lower than the dialog";
    EXPECT_NE(xDifference % 2, 0) << "the screen's width is chosen for an odd difference";
    EXPECT_EQ(frame.left, xDifference >> 1);
    EXPECT_EQ(frame.left * 2, xDifference - 1) << "rounded down";
    EXPECT_EQ(frame.top, yDifference >> 1);
  });
}

// ---- checks --------------------------------------------------------------------------------

struct CheckCase {
  const char* frames;
  const char* firstName;  // below the test's folder, "" for an empty field
  const char* outputName;
  const char* text;       // the one box
  int focused;            // the control with the focus afterwards
};

TEST_F(StackleDialog, FrameCountsOutsideTwoToNinetyNineAreRefusedWithTheFocusOnTheField) {
  // Accepted counts go on to the next check: the empty first-file field.
  const CheckCase cases[] = {
      {"1", "", "", badCount, IDC_FRAMES},
      {"2", "", "", enterFilename, IDC_FIRST_FILE_BUTTON},
      {"99", "", "", enterFilename, IDC_FIRST_FILE_BUTTON},
      {"100", "", "", badCount, IDC_FRAMES},
      {"", "", "", badCount, IDC_FRAMES},
      {"0", "", "", badCount, IDC_FRAMES},
      {"4294967298", "", "", badCount, IDC_FRAMES},  // no 32-bit number: read as 0
  };
  Run([&](QWidget* dialog) {
    for (const CheckCase& test : cases) {
      TypeInto(dialog, IDC_FRAMES, test.frames);
      SetFocus(Item(IDC_OUTPUT));
      std::vector<SeenBox> seen;
      AnswerBox(seen);
      Key(dialog, Qt::Key_Return);  // Enter in a field presses "&Glue"
      EXPECT_EQ(seen, std::vector<SeenBox>{Warning(test.text)}) << "frames " << test.frames;
      EXPECT_TRUE(HasFocus(dialog, test.focused)) << "frames " << test.frames;
      EXPECT_EQ(FieldText(dialog, IDC_FRAMES), test.frames);
    }
  });
}

TEST_F(StackleDialog, ChecksRunInOrderAndOnlyTheFirstFailureIsShown) {
  const CheckCase cases[] = {
      {"100", "", "", badCount, IDC_FRAMES},
      {"1", "shot07.bmp", "strip.bmp", badCount, IDC_FRAMES},
      // the "..." beside the field, not the field
      {"3", "", "", enterFilename, IDC_FIRST_FILE_BUTTON},
      {"3", "", "strip.bmp", enterFilename, IDC_FIRST_FILE_BUTTON},
      {"3", "shot07.bmp", "", enterFilename, IDC_OUTPUT_BUTTON},
  };
  Run([&](QWidget* dialog) {
    for (const CheckCase& test : cases) {
      SetField(IDC_FRAMES, test.frames);
      SetField(IDC_FIRST_FILE, *test.firstName ? Path(test.firstName) : "");
      SetField(IDC_OUTPUT, *test.outputName ? Path(test.outputName) : "");
      SetFocus(Item(IDC_FIRST_FILE));
      std::vector<SeenBox> seen = Glue(dialog);
      EXPECT_EQ(seen, std::vector<SeenBox>{Warning(test.text)}) << test.frames << " "
                                                               << test.firstName << " "
                                                               << test.outputName;
      EXPECT_TRUE(HasFocus(dialog, test.focused)) << "expected on " << test.focused;
      EXPECT_FALSE(Exists(Path("strip.bmp"))) << "a refused run creates nothing";
    }
  });
}

// ---- runs ----------------------------------------------------------------------------------

// What the engine itself reports for a name, called directly with the same fields.
std::string EngineReport(const std::string& firstName, const std::string& outputName) {
  BoxRecorder recorder;
  JoinStrip(firstName.c_str(), outputName.c_str(), 3);
  return recorder.boxes.size() == 1 ? recorder.boxes[0].text : "<not one box>";
}

TEST_F(StackleDialog, NamesReachTheEngineExactlyAsTyped) {
  const std::string names[] = {"   ", " " + Path("shot07.bmp"), Path("shot07.bmp") + " "};
  for (const std::string& name : names) {
    std::string expected = EngineReport(name, Path("strip.bmp"));
    ASSERT_NE(expected, "Done.") << "the name must be one the engine refuses";
    Run([&](QWidget* dialog) {
      SetField(IDC_FRAMES, "3");
      TypeInto(dialog, IDC_FIRST_FILE, name);
      SetField(IDC_OUTPUT, Path("strip.bmp"));
      EXPECT_EQ(Glue(dialog), std::vector<SeenBox>{Warning(expected)}) << '"' << name << '"';
      EXPECT_EQ(FieldText(dialog, IDC_FIRST_FILE), name);
    });
  }
}

TEST_F(StackleDialog, ARunWritesWhatTheCommandLineWritesAndShowsNoWaitCursor) {
  bool waitCursor = true;
  Run([&](QWidget* dialog) {
    FillForRun();
    std::vector<SeenBox> seen;
    AnswerBox(seen, [&waitCursor](QMessageBox*) {
      waitCursor = QApplication::overrideCursor() != nullptr;
    });
    Click(dialog, IDOK);
    EXPECT_EQ(seen, std::vector<SeenBox>{Done()});
  });
  EXPECT_FALSE(waitCursor) << "Stackle shows no wait cursor";
  ProcessResult command =
      RunProgram("stackle", {"3", Path("shot07.bmp"), Path("command.bmp")}, dir.Root());
  ASSERT_EQ(command.standardError, "Stackle: Done.\n");
  EXPECT_EQ(ReadBytes(Path("strip.bmp")), ReadBytes(Path("command.bmp")));
  QImage strip(QString::fromStdString(Path("strip.bmp")));
  EXPECT_EQ(strip.height(), 3 * BmpShape().height) << "three frames";
}

// ---- desktop ---------------------------------------------------------------------------

// The control a drop lands on: a control by id, the dialog's own background (0) or the
// description label above the fields (-1).
QWidget* DropTarget(QWidget* dialog, int on) {
  if (on == 0) return dialog;
  if (on == -1) return dialog->findChildren<QLabel*>().front();
  return Control(dialog, on);
}

// Each kind of drag on each place: the first-file field and anywhere but the output field take
// one bitmap, the output field one bitmap too (Stackle's output type). Whatever else is dropped
// leaves every field as it was; a drag that is not one local file is refused by the cursor.
TEST_F(StackleDialog, EachKindOfDropFillsOnlyTheFieldItsRulesName) {
  std::filesystem::create_directory(Path("frames.bmp"));
  const struct {
    Drag drag;
    bool offered;  // the cursor says yes
    bool bitmap;   // a file the name fields take
  } drags[] = {
      {{{Path("shot07.bmp")}}, true, true},   {{{Path("Old Strip.BMP")}}, true, true},
      {{{Path("frame.dib")}}, true, true},    {{{Path("clip.avi")}}, true, false},
      {{{Path("pic.png")}}, true, false},     {{{Path("shot07")}}, true, false},
      {{{Path("frames.bmp")}}, false, false},  // a folder
      {{{Path("shot07.bmp"), Path("shot08.bmp")}}, false, false},
      {{{}, "https://example.com/shot07.bmp"}, false, false},
      {{{}, "", "hello"}, false, false},
      {{{}, "", "file:///tmp/shot07.bmp"}, false, false},  // text that looks like a name
  };
  const struct {
    int on;  // a control; 0: the dialog's background; -1: the description label
    int fills;
  } places[] = {{IDC_FIRST_FILE, IDC_FIRST_FILE},
                {IDC_OUTPUT, IDC_OUTPUT},
                {IDC_FRAMES, IDC_FIRST_FILE},
                {IDC_FIRST_FILE_BUTTON, IDC_FIRST_FILE},
                {IDOK, IDC_FIRST_FILE},
                {0, IDC_FIRST_FILE},
                {-1, IDC_FIRST_FILE}};
  Run([&](QWidget* dialog) {
    for (const auto& drag : drags) {
      for (const auto& place : places) {
        SCOPED_TRACE(testing::PrintToString(drag.drag) + " on " + std::to_string(place.on));
        SetField(IDC_FIRST_FILE, "START");
        SetField(IDC_OUTPUT, "typed out.bmp");
        SetField(IDC_FRAMES, "3");
        EXPECT_EQ(DropDrag(DropTarget(dialog, place.on), drag.drag), drag.offered);
        std::vector<std::string> expected = {"START", "typed out.bmp", "3"};
        if (drag.bitmap) expected[place.fills == IDC_FIRST_FILE ? 0 : 1] = drag.drag.files[0];
        EXPECT_EQ(Fields(dialog), expected);
      }
    }
  });
  EXPECT_FALSE(std::filesystem::exists(Path("strip.bmp"))) << "a drop ran the join";
}

// A screen reader names each field by the label before it, without mnemonic or colon; a "..."
// button by the file it chooses; the up-down control is a spin button named after its field.
TEST_F(StackleDialog, EachControlIsNamedAndHasItsRoleForAssistiveTechnology) {
  Run([](QWidget* dialog) {
    ExpectAccessible(dialog, {{IDC_FIRST_FILE, "First file", QAccessible::EditableText},
                              {IDC_FIRST_FILE_BUTTON, "Choose first file", QAccessible::Button},
                              {IDC_OUTPUT, "Output", QAccessible::EditableText},
                              {IDC_OUTPUT_BUTTON, "Choose output file", QAccessible::Button},
                              {IDC_FRAMES, "Frames", QAccessible::EditableText},
                              {IDC_FRAMES_UPDOWN, "Frames", QAccessible::SpinBox},
                              {IDOK, "Glue", QAccessible::Button},
                              {IDCANCEL, "Close", QAccessible::Button}});
    char text[8] = "";
    GetWindowTextA(Item(IDC_FIRST_FILE_BUTTON), text, sizeof text);
    EXPECT_STREQ(text, "...") << "the button's text stays";
    EXPECT_EQ(AccessibleValue(Control(dialog, IDC_FRAMES_UPDOWN)), (std::vector<int>{10, 2, 99}));
    ClickArrow(dialog, IDC_FRAMES_UPDOWN, true);
    EXPECT_EQ(AccessibleValue(Control(dialog, IDC_FRAMES_UPDOWN)), (std::vector<int>{11, 2, 99}));
    TypeInto(dialog, IDC_FRAMES, "42");
    EXPECT_EQ(AccessibleValue(Control(dialog, IDC_FRAMES_UPDOWN)), (std::vector<int>{42, 2, 99}));
  });
}

}  // namespace
