// What both programs' dialogs do alike, each with its own values: keys, mnemonics, closing, the
// frame count's up-down control, the choosers and repeated runs. Each program's dialog test
// instantiates these with its row of the table below.
#include "program_dialog_cases.h"

#include "../../common/process_globals.h"
#include "../../kinetro/kinetro_ids.h"
#include "../../stackle/stackle_ids.h"
#include "program_dialog.h"
#include "support/modal_window.h"
#include "support/test_support.h"

#include <windows.h>

#include <QFileDialog>
#include <QWindow>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

const DialogValues stackleValues = {
    "Stackle",
    {"shot07.bmp", "shot08.bmp", "shot09.bmp"},
    {{IDC_FIRST_FILE, "shot07.bmp", true},
     {IDC_OUTPUT, "strip.bmp", true},
     {IDC_FRAMES, "3", false}},
    {IDC_FIRST_FILE_BUTTON, IDC_OUTPUT, IDC_OUTPUT_BUTTON, IDC_FRAMES, IDOK, IDCANCEL,
     IDC_FIRST_FILE},
    {{Qt::Key_O, IDC_OUTPUT}, {Qt::Key_R, IDC_FRAMES}, {Qt::Key_F, IDC_FIRST_FILE}},
    "Please enter a filename",
    {
        {"10", Step::upKey, 1, "11"},
        {"10", Step::downArrow, 1, "9"},
        {"98", Step::upKey, 3, "99"},
        {"98", Step::upArrow, 3, "99"},
        {"3", Step::downKey, 3, "2"},
        {"3", Step::downArrow, 3, "2"},
    },
    {
        {IDC_FIRST_FILE_BUTTON,
         IDC_FIRST_FILE,
         "Select first image file",
         {"Bitmap files (*.bmp,*.dib)", "All files (*.*)"},
         "shot08",
         "shot08.bmp"},
        {IDC_OUTPUT_BUTTON,
         IDC_OUTPUT,
         "Output file",
         {"Bitmap files (*.bmp,*.dib)", "All files (*.*)"},
         "strip",
         "strip.bmp"},  // the default extension, "bmp"
    },
    "sh",
    "shot09.bmp",
    "shot09.bmp",
    {IDC_OUTPUT, std::string(800, 'a'), false},  // more than a name holds: cut at 767
    {IDC_OUTPUT, std::string(767, 'a'), false},
    "out",
    "out.bmp",
    std::string(bitmapFilter, sizeof bitmapFilter),
    "bmp",
    {{"shot07.bmp", "", ""}, {"shot08.bmp", "Can't open input file\n", "shot10.bmp"}},
};

const DialogValues kinetroValues = {
    "Kinetro",
    {"a00.bmp", "a01.bmp", "a02.bmp", "b00.bmp", "b01.bmp", "b02.bmp"},
    {{IDC_FIRST_FILE, "a00.bmp", true},
     {IDC_OUTPUT, "movie.avi", true},
     {IDC_FRAMES, "3", false},
     {IDC_RATE, "10", false}},
    {IDC_FIRST_FILE_BUTTON, IDC_OUTPUT, IDC_OUTPUT_BUTTON, IDC_FRAMES, IDC_RATE, IDOK, IDCANCEL,
     IDC_FIRST_FILE},
    {{Qt::Key_O, IDC_OUTPUT},
     {Qt::Key_R, IDC_FRAMES},
     {Qt::Key_F, IDC_FIRST_FILE},
     {Qt::Key_S, IDC_FIRST_FILE}},  // "Speed (Fps):" has none: the focus stays
    "Please enter first input filename",
    {
        {"64", Step::upKey, 1, "65"},
        {"64", Step::downArrow, 1, "63"},
        {"998", Step::upKey, 3, "999"},
        {"998", Step::upArrow, 3, "999"},
        {"3", Step::downKey, 3, "2"},
        {"3", Step::downArrow, 3, "2"},
    },
    {
        {IDC_FIRST_FILE_BUTTON,
         IDC_FIRST_FILE,
         "Select first image file",
         {"Bitmap files (*.bmp,*.dib)", "All files (*.*)"},
         "a01",
         "a01.bmp"},
        {IDC_OUTPUT_BUTTON,
         IDC_OUTPUT,
         "Output file",
         {"Video files (*.avi)", "All files (*.*)"},
         "movie",
         "movie.avi"},  // the default extension, "avi"
    },
    "a0",
    "b02.bmp",
    "a02.bmp",
    {IDC_OUTPUT, "old.avi", true},
    {IDC_OUTPUT, "old.avi", true},
    "clip",
    "clip.avi",
    std::string(videoFilter, sizeof videoFilter),
    "avi",
    {{"a00.bmp", "", ""}, {"a01.bmp", "Error reading input file:\n", "a03.bmp"}},
};

void PrintTo(const DialogUnderTest& dialog, std::ostream* out) { *out << dialog.values->caption; }

std::string ProgramOf(const testing::TestParamInfo<DialogUnderTest>& info) {
  return info.param.values->caption;
}

void ExpectSteps(QWidget* dialog, int field, int arrows, const std::vector<UpDownCase>& cases) {
  for (const UpDownCase& test : cases) {
    TypeInto(dialog, field, test.typed);
    for (int time = 0; time < test.times; ++time) {
      if (test.step == Step::upKey) Key(dialog, Qt::Key_Up);
      if (test.step == Step::downKey) Key(dialog, Qt::Key_Down);
      if (test.step == Step::upArrow) ClickArrow(dialog, arrows, true);
      if (test.step == Step::downArrow) ClickArrow(dialog, arrows, false);
    }
    EXPECT_EQ(FieldText(dialog, field), test.shown)
        << field << ": " << test.typed << " stepped " << static_cast<int>(test.step) << " x"
        << test.times;
  }
}

namespace {

// ---- keys and buttons ----------------------------------------------------------------------

TEST_P(SharedDialog, TabGoesThroughTheFieldsAndButtonsInTheirOrder) {
  Run([this](QWidget* dialog) {
    for (int id : values.tabOrder) {
      Key(dialog, Qt::Key_Tab);
      EXPECT_TRUE(HasFocus(dialog, id)) << "after Tab, expected control " << id;
    }
    Key(dialog, Qt::Key_Backtab);
    EXPECT_TRUE(HasFocus(dialog, IDCANCEL));
  });
}

TEST_P(SharedDialog, EveryMnemonicReachesItsControl) {
  INT_PTR result = Run([this](QWidget* dialog) {
    for (auto label : values.mnemonics) {
      Key(dialog, label.key, Qt::AltModifier);
      EXPECT_TRUE(HasFocus(dialog, label.focused)) << "Alt+" << char(label.key);
    }
    std::vector<SeenBox> seen;
    AnswerBox(seen);
    Key(dialog, Qt::Key_G, Qt::AltModifier);  // a run from the fields as they start
    EXPECT_EQ(seen, std::vector<SeenBox>{Box(values.enterFirst, true)});
    EXPECT_TRUE(HasFocus(dialog, IDC_FIRST_FILE_BUTTON));
    Key(dialog, Qt::Key_C, Qt::AltModifier);
  });
  EXPECT_EQ(result, 0) << "Alt+C closes as \"&Close\" does";
}

TEST_P(SharedDialog, EnterInAFieldStartsARun) {
  Run([this](QWidget* dialog) {
    FillForRun();
    for (const FieldEntry& field : values.runFields) {
      SetFocus(Item(field.id));
      std::vector<SeenBox> seen;
      AnswerBox(seen);
      Key(dialog, Qt::Key_Return);
      EXPECT_EQ(seen, std::vector<SeenBox>{Box("Done.", false)}) << "Enter in " << field.id;
    }
  });
}

enum class Closing { closeButton, escapeKey, closeBox };

TEST_P(SharedDialog, CloseEscAndTheCloseBoxEndTheDialog) {
  for (Closing way : {Closing::closeButton, Closing::escapeKey, Closing::closeBox}) {
    INT_PTR result = Run([way](QWidget* dialog) {
      if (way == Closing::closeButton) Click(dialog, IDCANCEL);
      if (way == Closing::escapeKey) Key(dialog, Qt::Key_Escape);
      if (way == Closing::closeBox) dialog->windowHandle()->close();
    });
    EXPECT_EQ(result, 0) << "way " << static_cast<int>(way);  // EndDialog's 0, not the test's
    EXPECT_FALSE(IsWindow(mainDialog));
  }
}

// ---- the frame count's up-down control -----------------------------------------------------

TEST_P(SharedDialog, TheFrameCountStepsWithinItsRange) {
  Run([this](QWidget* dialog) {
    ExpectSteps(dialog, IDC_FRAMES, IDC_FRAMES_UPDOWN, values.frameSteps);
  });
}

// ---- choosers ------------------------------------------------------------------------------

TEST_P(SharedDialog, AChosenFileFillsItsFieldWithItsFullName) {
  Run([this](QWidget* dialog) {
    for (const ChooserCase& test : values.choosers) {
      SCOPED_TRACE(test.title);
      SetField(test.field, dir.Root() + "/");
      WhenModal<QFileDialog>([&test](QFileDialog* chooser) {
        EXPECT_EQ(chooser->windowTitle(), test.title);
        EXPECT_EQ(ChooserFilters(chooser), test.filters);
        TypeInChooser(chooser, test.typed);
        PressInChooser(chooser, Qt::Key_Return);
      });
      Click(dialog, test.button);
      EXPECT_EQ(FieldText(dialog, test.field), Path(test.chosen));
    }
  });
}

TEST_P(SharedDialog, GivingUpAChooserLeavesItsFieldAlsoAfterTyping) {
  Run([this](QWidget* dialog) {
    for (const ChooserCase& test : values.choosers) {
      for (bool closeBox : {false, true}) {
        SetField(test.field, Path(values.partialName));  // a partial name, as a field may hold
        WhenModal<QFileDialog>([this, closeBox](QFileDialog* chooser) {
          EXPECT_EQ(chooser->directory().absolutePath().toStdString(), dir.Root())
              << "opened where the field's name points";
          TypeInChooser(chooser, values.typedGivingUp);
          if (closeBox) chooser->close();
          else PressInChooser(chooser, Qt::Key_Escape);
        });
        Click(dialog, test.button);
        EXPECT_EQ(FieldText(dialog, test.field), Path(values.partialName));
      }
    }
  });
}

TEST_P(SharedDialog, ChoosersAskForTheirRecordExactly) {
  const std::string bitmaps(bitmapFilter, sizeof bitmapFilter);
  const DWORD openFlags = 0x180C, saveFlags = 0xE;  // OFN_NOCHANGEDIR in both
  ChooserRecorder recorder(
      {std::nullopt, Path(values.firstChosen), std::nullopt, Path(values.outputReply)});
  Run([&](QWidget* dialog) {
    SetField(IDC_FIRST_FILE, "part");
    Click(dialog, IDC_FIRST_FILE_BUTTON);  // cancelled
    EXPECT_EQ(FieldText(dialog, IDC_FIRST_FILE), "part");
    Click(dialog, IDC_FIRST_FILE_BUTTON);
    EXPECT_EQ(FieldText(dialog, IDC_FIRST_FILE), Path(values.firstChosen));
    SetField(IDC_OUTPUT, Text(values.outputBefore));
    Click(dialog, IDC_OUTPUT_BUTTON);  // cancelled
    EXPECT_EQ(FieldText(dialog, IDC_OUTPUT), Text(values.outputBefore));
    Click(dialog, IDC_OUTPUT_BUTTON);
    EXPECT_EQ(FieldText(dialog, IDC_OUTPUT), Path(values.outputChosen));
  });
  ASSERT_EQ(recorder.choosers.size(), 4u);
  const char* openTitle = "Select first image file";
  const char* saveTitle = "Output file";
  const std::string asked = Text(values.outputAsked);
  const std::string& outputs = values.outputFilter;
  const char* extension = values.outputExtension;
  ExpectChooserRequest(recorder.choosers[0],
                       {false, bitmaps, "part", openTitle, openFlags, "bmp"});
  ExpectChooserRequest(recorder.choosers[1],
                       {false, bitmaps, "part", openTitle, openFlags, "bmp"});
  ExpectChooserRequest(recorder.choosers[2],
                       {true, outputs, asked, saveTitle, saveFlags, extension});
  ExpectChooserRequest(recorder.choosers[3],
                       {true, outputs, asked, saveTitle, saveFlags, extension});
}

// ---- runs ----------------------------------------------------------------------------------

TEST_P(SharedDialog, AfterARunTheFieldsStayAndGlueRepeatsIt) {
  Run([this](QWidget* dialog) {
    for (const RepeatedRun& test : values.repeatedRuns) {
      SeenBox box = *test.refusal ? Box(test.refusal + Path(test.missing), true)
                                  : Box("Done.", false);
      FillForRun();
      SetField(IDC_FIRST_FILE, Path(test.firstName));
      std::vector<std::string> before = Fields(dialog);
      EXPECT_EQ(Glue(dialog), std::vector<SeenBox>{box});
      EXPECT_EQ(Fields(dialog), before);
      Bytes output = ReadBytes(OutputName());
      EXPECT_EQ(Glue(dialog), std::vector<SeenBox>{box}) << "the same run again";
      EXPECT_EQ(Fields(dialog), before);
      EXPECT_EQ(ReadBytes(OutputName()), output);
    }
  });
}

}  // namespace
