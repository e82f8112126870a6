// Kinetro's dialog as the program runs it: template 102 from its embedded resources, its own
// MainDialogProc, real widgets, boxes, choosers and the preview playing real movies on Qt's
// offscreen platform. What it does as Stackle's dialog does is in program_dialog_test.cpp, run
// here over Kinetro's row; here is what only Kinetro has: the rate field and the preview.
#include "common/process_globals.h"
#include "kinetro/kinetro_ids.h"
#include "kinetro/movie_dialog.h"
#include "kinetro/movie_engine.h"
#include "program_dialog.h"
#include "program_dialog_cases.h"
#include "support/ffmpeg_oracle.h"
#include "support/program_named.h"
#include "support/test_support.h"

#include <windows.h>

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

testing::Environment* const named = testing::AddGlobalTestEnvironment(new ProgramNamed("Kinetro"));

const char badRate[] = "Invalid frame per second (must be >= 10)";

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

// ---- the program's row ---------------------------------------------------------------------

void JoinAsTheRunFields(const char* firstName, const char* outputName) {
  JoinMovie(firstName, outputName, 3, 24);
}

void ExpectEmptyPreview(QWidget* dialog) {
  EXPECT_TRUE(PreviewEmpty(dialog)) << "a movie opened in the preview";
}

// The movie as ffprobe reads it: the count and the rate of the run's fields.
void ExpectMovieOfTheRunFields(const std::string& output) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffprobe reads the movie's count and rate";
  MovieProbe probe = ProbeMovie(output);
  EXPECT_EQ(probe.frames, 3);
  EXPECT_EQ(probe.rate, "24/1");
}

const DialogUnderTest kinetroDialog{&kinetroValues, MainDialogProc, JoinAsTheRunFields,
                                    ExpectEmptyPreview, ExpectMovieOfTheRunFields};

// The cases both programs share (program_dialog_test.cpp), over this program's row.
INSTANTIATE_TEST_SUITE_P(BothPrograms, SharedDialog, testing::Values(kinetroDialog), ProgramOf);

// The row's frames, a00.bmp to a02.bmp and b00.bmp to b02.bmp, as two movies.
class KinetroDialog : public ProgramDialog {
 protected:
  KinetroDialog() : ProgramDialog(kinetroDialog) {}
  void SetUp() override {
    ProgramDialog::SetUp();
    first = Movie(0);
    second = Movie(3);
  }
  MovieFrames Movie(size_t from) const {
    MovieFrames movie{values.frameShape.width, values.frameShape.height, {}};
    for (size_t k = from; k < from + 3; ++k) movie.frames.push_back(AsDecoded(FrameShape(k)));
    return movie;
  }

  MovieFrames first;
  MovieFrames second;
};

// ---- start ---------------------------------------------------------------------------------

TEST_F(KinetroDialog, ThePreviewStartsEmpty) {
  Run([](QWidget* dialog) { EXPECT_TRUE(PreviewEmpty(dialog)); });
}

// ---- the rate ------------------------------------------------------------------------------

// Rates refused by their check, and accepted by it and so refused by the next, the empty
// first-file field; the count valid.
TEST_F(KinetroDialog, RatesBelowTenAreRefusedAsSignedNumbers) {
  const char* refused[] = {"9", "0", "",
                           "2147483648",  // negative as a signed 32-bit number
                           "4294967295",
                           "4294967296"};  // no 32-bit number: read as 0
  const char* accepted[] = {"10", "100", "1000",
                            "40000",  // beyond the up-down control's range
                            "2147483647"};
  auto withRate = [](const char* rate) { return std::vector<FieldEntry>{{IDC_RATE, rate, false}}; };
  const char* enterFirst = values.enterFirst;
  Run([&](QWidget* dialog) {
    for (const char* rate : refused) {
      ExpectRefused(dialog, {"3", "", "", badRate, IDC_RATE, withRate(rate)});
    }
    for (const char* rate : accepted) {
      ExpectRefused(dialog, {"3", "", "", enterFirst, IDC_FIRST_FILE_BUTTON, withRate(rate)});
    }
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
    EXPECT_EQ(Glue(dialog), std::vector<SeenBox>{Warning(values.badCount)});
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

// ---- assistive technology ------------------------------------------------------------------

// The rate's up-down control gives its value and range; the preview is heard as an animation
// named for the movie it plays (program_dialog_test.cpp checks every control's name and role).
TEST_F(KinetroDialog, TheRateGivesItsRangeAndThePreviewSaysWhatItPlays) {
  Run([this](QWidget* dialog) {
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
