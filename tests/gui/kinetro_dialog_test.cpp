// Kinetro's dialog as the program runs it: template 102 from its embedded resources, its own
// MainDialogProc, real widgets, boxes, choosers and the preview playing real movies on Qt's
// offscreen platform.
#include "../../common/process_globals.h"
#include "../../kinetro/kinetro_ids.h"
#include "../../kinetro/movie_dialog.h"
#include "../../kinetro/movie_engine.h"
#include "support/modal_window.h"
#include "program_dialog.h"
#include "program_dialog_cases.h"
#include "support/ffmpeg_oracle.h"
#include "support/process.h"
#include "support/program_named.h"
#include "support/test_support.h"

#include <windows.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

testing::Environment* const named = testing::AddGlobalTestEnvironment(new ProgramNamed("Kinetro"));

const char caption[] = "Kinetro";
const char badCount[] = "Invalid frame count (valid range: 2..999)";
const char badRate[] = "Invalid frame per second (must be >= 10)";
const char enterFirst[] = "Please enter first input filename";
const char enterOutput[] = "Please enter output filename";

SeenBox Warning(const std::string& text) { return {true, caption, text, true}; }
SeenBox Done() { return {true, caption, "Done.", false}; }

// ---- the preview ---------------------------------------------------------------------------

// A movie's frames as the preview must show them: B, G, R, top row first.
struct MovieFrames {
  int width = 8;
  int height = 6;
  std::vector<Bytes> frames;
};

QWidget* Preview(QWidget* dialog) { return Control(dialog, IDC_PREVIEW); }

// The pixels where the preview shows its clip: centred inside its one-pixel border.
Bytes ShownClip(QWidget* dialog, int width, int height) {
  QWidget* preview = Preview(dialog);
  if (preview == nullptr) return {};
  QImage shown = Grab(preview);
  QRect client = preview->rect().adjusted(1, 1, -1, -1);
  QPoint origin(client.x() + (client.width() - width) / 2,
                client.y() + (client.height() - height) / 2);
  Bytes pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      QRgb pixel = shown.pixel(origin + QPoint(x, y));
      pixels.insert(pixels.end(),
                              {uint8_t(qBlue(pixel)), uint8_t(qGreen(pixel)), uint8_t(qRed(pixel))});
    }
  }
  return pixels;
}

// Which of the movie's frames the preview shows; -1 for none of them.
int ShownFrame(QWidget* dialog, const MovieFrames& movie) {
  Bytes shown = ShownClip(dialog, movie.width, movie.height);
  for (size_t k = 0; k < movie.frames.size(); ++k) {
    if (shown == movie.frames[k]) return static_cast<int>(k);
  }
  return -1;
}

bool PreviewEmpty(QWidget* dialog) {
  QWidget* preview = Preview(dialog);
  if (preview == nullptr) return false;
  QImage shown = Grab(preview);
  QRgb background = preview->palette().window().color().rgb();
  QRect client = preview->rect().adjusted(1, 1, -1, -1);
  for (int y = client.top(); y <= client.bottom(); ++y) {
    for (int x = client.left(); x <= client.right(); ++x) {
      if (shown.pixel(x, y) != background) return false;
    }
  }
  return true;
}

// Shows one of the movie's frames now, and another of them later: the movie plays.
void ExpectPlaying(QWidget* dialog, const MovieFrames& movie, const char* which) {
  int first = ShownFrame(dialog, movie);
  ASSERT_GE(first, 0) << "the preview shows no frame of the " << which << " movie";
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        int now = ShownFrame(dialog, movie);
        return now >= 0 && now != first;
      },
      5000))
      << "the " << which << " movie does not play on";
}

// ---- the fixture ---------------------------------------------------------------------------

class KinetroDialog : public testing::Test {
 protected:
  void SetUp() override {
    first = WriteFrames("a", {10, 60, 110});
    second = WriteFrames("b", {30, 80, 130});
  }
  void TearDown() override { ExpectNoWindowLeft(); }

  // prefix00.bmp, prefix01.bmp, ... each of 8 x 6 pixels of its own.
  MovieFrames WriteFrames(const std::string& prefix, const std::vector<int>& seeds) {
    MovieFrames movie;
    for (size_t k = 0; k < seeds.size(); ++k) {
      BmpShape shape{movie.width, movie.height};
      shape.seed = static_cast<uint8_t>(seeds[k]);
      WriteBytes(Path(prefix + "0" + std::to_string(k) + ".bmp"), MakeBmp(shape));
      movie.frames.push_back(AsDecoded(shape));
    }
    return movie;
  }
  std::string Path(const std::string& name) const { return dir.Path(name); }
  INT_PTR Run(std::function<void(QWidget*)> steps) { return RunMainDialog(MainDialogProc, steps); }
  // Fields for a run that succeeds: a00.bmp to a02.bmp at 10 frames a second into movie.avi.
  void FillForRun(const char* firstName = "a00.bmp") {
    SetField(IDC_FIRST_FILE, Path(firstName));
    SetField(IDC_OUTPUT, Path("movie.avi"));
    SetField(IDC_FRAMES, "3");
    SetField(IDC_RATE, "10");
  }
  std::vector<SeenBox> Glue(QWidget* dialog, std::function<void(QMessageBox*)> look = {}) {
    std::vector<SeenBox> seen;
    AnswerBox(seen, look);
    Click(dialog, IDOK);
    return seen;
  }
  std::vector<std::string> Fields(QWidget* dialog) {
    return {FieldText(dialog, IDC_FIRST_FILE), FieldText(dialog, IDC_OUTPUT),
            FieldText(dialog, IDC_FRAMES), FieldText(dialog, IDC_RATE)};
  }

  TempDir dir;
  MovieFrames first;
  MovieFrames second;
};

// The cases both programs share (program_dialog_test.cpp), over this program's row.
INSTANTIATE_TEST_SUITE_P(BothPrograms, SharedDialog,
                         testing::Values(DialogUnderTest{&kinetroValues, MainDialogProc}),
                         ProgramOf);

// ---- start ---------------------------------------------------------------------------------

TEST_F(KinetroDialog, StartsCentredWithItsCountAndRateAnEmptyPreviewAndTheFocusInTheFirstField) {
  INT_PTR result = Run([](QWidget* dialog) {
    RECT frame;
    ASSERT_TRUE(GetWindowRect(mainDialog, &frame));
    QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(std::abs(frame.left + frame.right - (2 * screen.left() + screen.width())), 1);
    EXPECT_LE(std::abs(frame.top + frame.bottom - (2 * screen.top() + screen.height())), 1);
    EXPECT_EQ(dialog->windowTitle(), "Kinetro");
    EXPECT_EQ(FieldText(dialog, IDC_FRAMES), "64");
    EXPECT_EQ(FieldText(dialog, IDC_RATE), "30");
    EXPECT_EQ(FieldText(dialog, IDC_FIRST_FILE), "");
    EXPECT_EQ(FieldText(dialog, IDC_OUTPUT), "");
    EXPECT_TRUE(PreviewEmpty(dialog));
    EXPECT_TRUE(HasFocus(dialog, IDC_FIRST_FILE));
  });
  EXPECT_EQ(result, endedByTest);
}

// ---- checks --------------------------------------------------------------------------------

struct CheckCase {
  const char* frames;
  const char* rate;
  const char* firstName;  // below the test's folder, "" for an empty field
  const char* outputName;
  const char* text;       // the one box
  int focused;            // the control with the focus afterwards
};

// Each case refuses one field, or passes it and is refused by the next check.
void ExpectOneRefusal(QWidget* dialog, const CheckCase& test, const TempDir& dir) {
  SetField(IDC_FRAMES, test.frames);
  SetField(IDC_RATE, test.rate);
  SetField(IDC_FIRST_FILE, *test.firstName ? dir.Path(test.firstName) : "");
  SetField(IDC_OUTPUT, *test.outputName ? dir.Path(test.outputName) : "");
  SetFocus(Item(IDC_FIRST_FILE));
  std::vector<SeenBox> seen;
  AnswerBox(seen);
  Key(dialog, Qt::Key_Return);  // Enter in a field presses "&Glue"
  SCOPED_TRACE(testing::Message() << "frames \"" << test.frames << "\", rate \"" << test.rate
                                  << "\", \"" << test.firstName << "\", \"" << test.outputName
                                  << '"');
  EXPECT_EQ(seen, std::vector<SeenBox>{Warning(test.text)});
  EXPECT_TRUE(HasFocus(dialog, test.focused)) << "expected on " << test.focused;
  EXPECT_EQ(FieldText(dialog, IDC_FRAMES), test.frames);
  EXPECT_EQ(FieldText(dialog, IDC_RATE), test.rate);
  EXPECT_FALSE(Exists(dir.Path("movie.avi"))) << "a refused run creates nothing";
}

TEST_F(KinetroDialog, FrameCountsOutsideTwoToNineHundredNinetyNineAreRefused) {
  const CheckCase cases[] = {
      {"1", "30", "", "", badCount, IDC_FRAMES},
      {"2", "30", "", "", enterFirst, IDC_FIRST_FILE_BUTTON},
      {"999", "30", "", "", enterFirst, IDC_FIRST_FILE_BUTTON},
      {"1000", "30", "", "", badCount, IDC_FRAMES},
      {"", "30", "", "", badCount, IDC_FRAMES},
      {"1000", "9", "", "", badCount, IDC_FRAMES},
      {"4294967295", "30", "", "", badCount, IDC_FRAMES},  // read unsigned, compared signed: -1
  };
  Run([&](QWidget* dialog) {
    for (const CheckCase& test : cases) ExpectOneRefusal(dialog, test, dir);
  });
}

TEST_F(KinetroDialog, RatesBelowTenAreRefusedAsSignedNumbers) {
  const CheckCase cases[] = {
      {"3", "9", "", "", badRate, IDC_RATE},
      {"3", "0", "", "", badRate, IDC_RATE},
      {"3", "", "", "", badRate, IDC_RATE},
      {"3", "10", "", "", enterFirst, IDC_FIRST_FILE_BUTTON},
      {"3", "100", "", "", enterFirst, IDC_FIRST_FILE_BUTTON},
      {"3", "1000", "", "", enterFirst, IDC_FIRST_FILE_BUTTON},
      // beyond the up-down control's range
      {"3", "40000", "", "", enterFirst, IDC_FIRST_FILE_BUTTON},
      {"3", "2147483647", "", "", enterFirst, IDC_FIRST_FILE_BUTTON},
      {"3", "2147483648", "", "", badRate, IDC_RATE},  // negative as a signed 32-bit number
      {"3", "4294967295", "", "", badRate, IDC_RATE},
      {"3", "4294967296", "", "", badRate, IDC_RATE},  // no 32-bit number: read as 0
  };
  Run([&](QWidget* dialog) {
    for (const CheckCase& test : cases) ExpectOneRefusal(dialog, test, dir);
  });
}

TEST_F(KinetroDialog, ChecksRunInOrderAndOnlyTheFirstFailureIsShown) {
  const CheckCase cases[] = {
      {"1", "5", "", "", badCount, IDC_FRAMES},
      {"3", "5", "", "", badRate, IDC_RATE},
      // the "..." beside the field, not the field
      {"3", "10", "", "", enterFirst, IDC_FIRST_FILE_BUTTON},
      {"3", "10", "", "movie.avi", enterFirst, IDC_FIRST_FILE_BUTTON},
      {"3", "10", "a00.bmp", "", enterOutput, IDC_OUTPUT_BUTTON},
  };
  Run([&](QWidget* dialog) {
    for (const CheckCase& test : cases) ExpectOneRefusal(dialog, test, dir);
  });
}

// ---- the rate's up-down control ------------------------------------------------------------

TEST_F(KinetroDialog, TheRateStepsFromTenUpAndUpRaisesIt) {
  const std::vector<UpDownCase> cases = {
      {"30", Step::upKey, 1, "31"},     {"30", Step::upArrow, 1, "31"},
      {"30", Step::downKey, 1, "29"},   {"30", Step::downArrow, 1, "29"},
      {"11", Step::downKey, 3, "10"},   {"11", Step::downArrow, 3, "10"},
      {"99", Step::upKey, 2, "101"},    // no longer the platform's 0 to 100
      {"32766", Step::upKey, 3, "32767"},
      {"32766", Step::upArrow, 3, "32767"},
  };
  Run([&](QWidget* dialog) { ExpectSteps(dialog, IDC_RATE, IDC_RATE_UPDOWN, cases); });
}

// ---- runs and the preview ------------------------------------------------------------------

TEST_F(KinetroDialog, AfterDoneThePreviewPlaysTheNewMovie) {
  Run([this](QWidget* dialog) {
    FillForRun();
    bool emptyWhileDone = false;
    EXPECT_EQ(Glue(dialog, [&](QMessageBox*) { emptyWhileDone = PreviewEmpty(dialog); }),
              std::vector<SeenBox>{Done()});
    EXPECT_TRUE(emptyWhileDone) << "the movie is opened once \"Done.\" has gone";
    ExpectPlaying(dialog, first, "new");
  });
}

TEST_F(KinetroDialog, ARefusedFieldLeavesThePreviewPlaying) {
  Run([this](QWidget* dialog) {
    FillForRun();
    ASSERT_EQ(Glue(dialog), std::vector<SeenBox>{Done()});
    SetField(IDC_FRAMES, "1");
    EXPECT_EQ(Glue(dialog), std::vector<SeenBox>{Warning(badCount)});
    ExpectPlaying(dialog, first, "former");
  });
}

TEST_F(KinetroDialog, AFailedRunLeavesThePreviewEmpty) {
  Run([this](QWidget* dialog) {
    FillForRun();
    ASSERT_EQ(Glue(dialog), std::vector<SeenBox>{Done()});
    SetField(IDC_FIRST_FILE, Path("missing00.bmp"));
    bool emptyWhileShown = false;
    EXPECT_EQ(Glue(dialog, [&](QMessageBox*) { emptyWhileShown = PreviewEmpty(dialog); }),
              std::vector<SeenBox>{Warning("Error reading input file:\n" + Path("missing00.bmp"))});
    EXPECT_TRUE(emptyWhileShown) << "emptied before the run";
    EXPECT_TRUE(PreviewEmpty(dialog)) << "and not opened again after the failure";
  });
}

// The playing movie holds its file; the run must have the preview let go of it first.
TEST_F(KinetroDialog, ARunOverThePlayingMovieWritesItAndPlaysTheNewOne) {
  Run([this](QWidget* dialog) {
    FillForRun();
    ASSERT_EQ(Glue(dialog), std::vector<SeenBox>{Done()});
    ASSERT_GE(ShownFrame(dialog, first), 0);
    SetField(IDC_FIRST_FILE, Path("b00.bmp"));  // the same output, movie.avi
    EXPECT_EQ(Glue(dialog), std::vector<SeenBox>{Done()});
    ExpectPlaying(dialog, second, "new");
    EXPECT_EQ(ShownFrame(dialog, first), -1);
  });
}

// The pointer's next move ends a wait cursor; a move to where it already is is no move.
void EndWaitCursor(QWidget* dialog) {
  QTest::mouseMove(dialog->windowHandle(), QPoint(5, 5));
  QTest::mouseMove(dialog->windowHandle(), QPoint(6, 5));
}

TEST_F(KinetroDialog, TheWaitCursorShowsWhileARunsBoxIsUp) {
  struct {
    const char* firstName;
    SeenBox box;
  } cases[] = {
      {"a00.bmp", Done()},
      {"a01.bmp", Warning("Error reading input file:\n" + Path("a03.bmp"))},
  };
  Run([&](QWidget* dialog) {
    for (const auto& run : cases) {
      FillForRun(run.firstName);
      EndWaitCursor(dialog);
      ASSERT_EQ(QApplication::overrideCursor(), nullptr);
      bool waiting = false;
      EXPECT_EQ(Glue(dialog,
                     [&waiting](QMessageBox*) {
                       waiting = QApplication::overrideCursor() != nullptr &&
                                 QApplication::overrideCursor()->shape() == Qt::WaitCursor;
                     }),
                std::vector<SeenBox>{run.box});
      EXPECT_TRUE(waiting) << run.firstName;
    }
    // A refused field shows none.
    EndWaitCursor(dialog);
    SetField(IDC_FRAMES, "1");
    bool waiting = true;
    EXPECT_EQ(Glue(dialog, [&waiting](QMessageBox*) {
                waiting = QApplication::overrideCursor() != nullptr;
              }),
              std::vector<SeenBox>{Warning(badCount)});
    EXPECT_FALSE(waiting);
  });
}

TEST_F(KinetroDialog, ARunWritesWhatTheCommandLineWrites) {
  Run([this](QWidget* dialog) {
    FillForRun();
    SetField(IDC_RATE, "24");
    EXPECT_EQ(Glue(dialog), std::vector<SeenBox>{Done()});
  });
  ProcessResult command =
      RunProgram("kinetro", {"3", "24", Path("a00.bmp"), Path("command.avi")}, dir.Root());
  ASSERT_EQ(command.standardError, "Kinetro: Done.\n");
  EXPECT_EQ(ReadBytes(Path("movie.avi")), ReadBytes(Path("command.avi")));
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffprobe reads the movie's count and rate";
  MovieProbe probe = ProbeMovie(Path("movie.avi"));
  EXPECT_EQ(probe.frames, 3);
  EXPECT_EQ(probe.rate, "24/1");
}

// What the engine itself reports for a name, called directly with the same fields.
std::string EngineReport(const std::string& firstName, const std::string& outputName) {
  BoxRecorder recorder;
  JoinMovie(firstName.c_str(), outputName.c_str(), 3, 10);
  return recorder.boxes.size() == 1 ? recorder.boxes[0].text : "<not one box>";
}

TEST_F(KinetroDialog, NamesReachTheEngineExactlyAsTyped) {
  const std::string names[] = {"   ", " " + Path("a00.bmp"), Path("a00.bmp") + " "};
  for (const std::string& name : names) {
    std::string expected = EngineReport(name, Path("movie.avi"));
    ASSERT_NE(expected, "Done.") << "the name must be one the engine refuses";
    Run([&](QWidget* dialog) {
      FillForRun();
      TypeInto(dialog, IDC_FIRST_FILE, name);
      EXPECT_EQ(Glue(dialog), std::vector<SeenBox>{Warning(expected)}) << '"' << name << '"';
      EXPECT_EQ(FieldText(dialog, IDC_FIRST_FILE), name);
    });
  }
}

// ---- desktop ---------------------------------------------------------------------------

// Each kind of drag on each place: the output field takes one movie, the first-file field and
// every other place (the number fields, their arrows, the preview, the background) one bitmap for
// the first file. Anything else changes no field; a drag that is not one local file is refused by
// the cursor. Nothing runs: the preview stays empty.
TEST_F(KinetroDialog, EachKindOfDropFillsOnlyTheFieldItsRulesName) {
  const struct {
    Drag drag;
    bool offered;  // the cursor says yes
    bool bitmap;   // a file the first-file field takes
    bool movie;    // a file the output field takes
  } drags[] = {
      {{{Path("a00.bmp")}}, true, true, false}, {{{Path("B00.DIB")}}, true, true, false},
      {{{Path("movie.avi")}}, true, false, true}, {{{Path("old.AVI")}}, true, false, true},
      {{{Path("pic.png")}}, true, false, false},
      {{{Path("a00.bmp"), Path("a01.bmp")}}, false, false, false},
      {{{}, "https://example.com/movie.avi"}, false, false, false},
      {{{}, "", "hello"}, false, false, false},
  };
  const struct {
    int on;  // 0: the dialog's own background
    int fills;
  } places[] = {{IDC_FIRST_FILE, IDC_FIRST_FILE},
                {IDC_OUTPUT, IDC_OUTPUT},
                {IDC_FRAMES, IDC_FIRST_FILE},
                {IDC_RATE, IDC_FIRST_FILE},
                {IDC_RATE_UPDOWN, IDC_FIRST_FILE},
                {IDC_PREVIEW, IDC_FIRST_FILE},
                {IDOK, IDC_FIRST_FILE},
                {0, IDC_FIRST_FILE}};
  Run([&](QWidget* dialog) {
    for (const auto& drag : drags) {
      for (const auto& place : places) {
        SCOPED_TRACE(testing::PrintToString(drag.drag) + " on " + std::to_string(place.on));
        SetField(IDC_FIRST_FILE, "START");
        SetField(IDC_OUTPUT, "typed.avi");
        QWidget* target = place.on == 0 ? dialog : Control(dialog, place.on);
        EXPECT_EQ(DropDrag(target, drag.drag), drag.offered);
        std::vector<std::string> expected = {"START", "typed.avi", "64", "30"};
        bool taken = place.fills == IDC_FIRST_FILE ? drag.bitmap : drag.movie;
        if (taken) expected[place.fills == IDC_FIRST_FILE ? 0 : 1] = drag.drag.files[0];
        EXPECT_EQ(Fields(dialog), expected);
        EXPECT_TRUE(PreviewEmpty(dialog)) << "a drop ran the join";
      }
    }
  });
  EXPECT_FALSE(std::filesystem::exists(Path("movie.avi"))) << "a drop ran the join";
}

// A screen reader names each field by the label before it, a "..." button by the file it
// chooses, each up-down control as a spin button after its field, and hears the preview as an
// animation named for the movie it plays.
TEST_F(KinetroDialog, EachControlIsNamedAndHasItsRoleAndThePreviewSaysWhatItPlays) {
  Run([this](QWidget* dialog) {
    ExpectAccessible(dialog, {{IDC_FIRST_FILE, "First file", QAccessible::EditableText},
                              {IDC_FIRST_FILE_BUTTON, "Choose first file", QAccessible::Button},
                              {IDC_OUTPUT, "Output", QAccessible::EditableText},
                              {IDC_OUTPUT_BUTTON, "Choose output file", QAccessible::Button},
                              {IDC_FRAMES, "Frames", QAccessible::EditableText},
                              {IDC_FRAMES_UPDOWN, "Frames", QAccessible::SpinBox},
                              {IDC_RATE, "Speed (Fps)", QAccessible::EditableText},
                              {IDC_RATE_UPDOWN, "Speed (Fps)", QAccessible::SpinBox},
                              {IDC_PREVIEW, "No movie", QAccessible::Animation},
                              {IDOK, "Glue", QAccessible::Button},
                              {IDCANCEL, "Close", QAccessible::Button}});
    EXPECT_EQ(AccessibleValue(Control(dialog, IDC_FRAMES_UPDOWN)), (std::vector<int>{64, 2, 999}));
    EXPECT_EQ(AccessibleValue(Control(dialog, IDC_RATE_UPDOWN)), (std::vector<int>{30, 10, 32767}));
    EXPECT_EQ(AccessibleDescription(Preview(dialog)), "No movie");
    FillForRun();
    ASSERT_EQ(Glue(dialog), std::vector<SeenBox>{Done()});
    EXPECT_EQ(AccessibleName(Preview(dialog)), "movie.avi");
    EXPECT_EQ(AccessibleDescription(Preview(dialog)), "Plays the movie " + Path("movie.avi"));
    SetField(IDC_FIRST_FILE, Path("missing00.bmp"));
    Glue(dialog);
    EXPECT_EQ(AccessibleName(Preview(dialog)), "No movie") << "emptied for the run";
    EXPECT_EQ(AccessibleDescription(Preview(dialog)), "No movie") << "emptied for the run";
  });
}

}  // namespace
