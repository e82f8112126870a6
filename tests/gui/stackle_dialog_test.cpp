// Stackle's dialog as the program runs it: template 102 from its embedded resources, its own
// MainDialogProc, real widgets, boxes and choosers on Qt's offscreen platform. What it does as
// Kinetro's dialog does is in program_dialog_test.cpp, run here over Stackle's row; here is what
// only Stackle does: it centres itself by its own arithmetic.
#include "common/process_globals.h"
#include "stackle/stackle_ids.h"
#include "stackle/strip_dialog.h"
#include "stackle/strip_engine.h"
#include "program_dialog.h"
#include "program_dialog_cases.h"
#include "support/program_named.h"
#include "support/test_support.h"

#include <windows.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <gtest/gtest.h>

#include <string>

namespace {

testing::Environment* const named = testing::AddGlobalTestEnvironment(new ProgramNamed("Stackle"));

void JoinAsTheRunFields(const char* firstName, const char* outputName) {
  JoinStrip(firstName, outputName, 3);
}

// The strip as Qt's own reader reads it: the three frames of the run one above the other.
void ExpectStripOfThreeFrames(const std::string& output) {
  QImage strip(QString::fromStdString(output));
  EXPECT_EQ(strip.height(), 3 * BmpShape().height) << "three frames";
}

const DialogUnderTest stackleDialog{&stackleValues, MainDialogProc, JoinAsTheRunFields, nullptr,
                                    ExpectStripOfThreeFrames};

// The cases both programs share (program_dialog_test.cpp), over this program's row.
INSTANTIATE_TEST_SUITE_P(BothPrograms, SharedDialog, testing::Values(stackleDialog), ProgramOf);

class StackleDialog : public ProgramDialog {
 protected:
  StackleDialog() : ProgramDialog(stackleDialog) {}
};

// ---- centring ------------------------------------------------------------------------------

// The place the dialog's frame stands at, and how much narrower and lower than the whole screen
// it is, the screen as Qt gives it.
struct Centring {
  RECT frame;
  int xDifference;
  int yDifference;
};

Centring CentringOfMainDialog() {
  Centring centring{};
  EXPECT_TRUE(GetWindowRect(mainDialog, &centring.frame));
  const RECT& frame = centring.frame;
  QSize screen = QGuiApplication::primaryScreen()->size();
  centring.xDifference = screen.width() - (frame.right - frame.left);
  centring.yDifference = screen.height() - (frame.bottom - frame.top);
  return centring;
}

// The whole screen, not its work area, as GetSystemMetrics gives it.
TEST_F(StackleDialog, CentresItselfOnTheWholeScreenHalvingTheDifferenceRoundedDown) {
  Run([](QWidget*) {
    QSize screen = QGuiApplication::primaryScreen()->size();
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), screen.width());
    ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), screen.height());
    Centring centring = CentringOfMainDialog();
    EXPECT_EQ(centring.frame.left, centring.xDifference >> 1);
    EXPECT_EQ(centring.frame.top, centring.yDifference >> 1);
  });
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
    Centring centring = CentringOfMainDialog();
    ASSERT_LT(centring.xDifference, 0) << "a screen narrower than the dialog: run with "
                                          "QT_QPA_PLATFORM=offscreen:configfile=narrow_screen.json";
    ASSERT_LT(centring.yDifference, 0) << "a screen lower than the dialog";
    EXPECT_NE(centring.xDifference % 2, 0) << "the screen's width is chosen for an odd difference";
    EXPECT_EQ(centring.frame.left, centring.xDifference >> 1);
    EXPECT_EQ(centring.frame.left * 2, centring.xDifference - 1) << "rounded down";
    EXPECT_EQ(centring.frame.top, centring.yDifference >> 1);
  });
}

}  // namespace
