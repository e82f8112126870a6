// What both programs' dialogs do alike, each with its own values: the start, keys, mnemonics,
// closing, the checks, the frame count's up-down control, the choosers, runs, drops and what a
// screen reader hears. Each program's dialog test instantiates these with its row of the table
// below.
#include "program_dialog_cases.h"

#include "common/process_globals.h"
#include "kinetro/kinetro_ids.h"
#include "stackle/stackle_ids.h"
#include "program_dialog.h"
#include "support/modal_window.h"
#include "support/process.h"
#include "support/test_support.h"

#include <windows.h>

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

const char openTitle[] = "Select first image file";
const char saveTitle[] = "Output file";
const QStringList bitmapFilters = {"Bitmap files (*.bmp,*.dib)", "All files (*.*)"};

ChooserCase FirstFileChooser(const QString& typed, const char* chosen) {
  return {IDC_FIRST_FILE_BUTTON, IDC_FIRST_FILE, openTitle, bitmapFilters, typed, chosen};
}

ChooserCase OutputChooser(const QStringList& filters, const QString& typed, const char* chosen) {
  return {IDC_OUTPUT_BUTTON, IDC_OUTPUT, saveTitle, filters, typed, chosen};
}

// From the count the dialog starts with one step each way; three steps from one below the top
// and from one above the bottom of the range stop at its ends.
std::vector<UpDownCase> FrameSteps(int start, int most) {
  const std::string from = std::to_string(start), top = std::to_string(most);
  return {{from, Step::upKey, 1, std::to_string(start + 1)},
          {from, Step::downArrow, 1, std::to_string(start - 1)},
          {std::to_string(most - 1), Step::upKey, 3, top},
          {std::to_string(most - 1), Step::upArrow, 3, top},
          {"3", Step::downKey, 3, "2"},
          {"3", Step::downArrow, 3, "2"}};
}

// What a screen reader hears of the controls both dialogs have: each field by the label before
// it, without mnemonic or colon; a "..." button by the file it chooses; the frame count's
// up-down control as a spin button named after its field.
const std::vector<AccessibleControl> namedInBoth = {
    {IDC_FIRST_FILE, "First file", QAccessible::EditableText},
    {IDC_FIRST_FILE_BUTTON, "Choose first file", QAccessible::Button},
    {IDC_OUTPUT, "Output", QAccessible::EditableText},
    {IDC_OUTPUT_BUTTON, "Choose output file", QAccessible::Button},
    {IDC_FRAMES, "Frames", QAccessible::EditableText},
    {IDC_FRAMES_UPDOWN, "Frames", QAccessible::SpinBox},
    {IDOK, "Glue", QAccessible::Button},
    {IDCANCEL, "Close", QAccessible::Button}};

DialogValues StackleRow() {
  static const char enterFilename[] = "Please enter a filename";
  static const char badCount[] = "Invalid frame count (valid range: 2..99)";
  DialogValues row;
  row.caption = "Stackle";
  row.executable = "stackle";
  row.frames = {"shot07.bmp", "shot08.bmp", "shot09.bmp"};
  row.startFields = {{IDC_FIRST_FILE, "", false}, {IDC_OUTPUT, "", false},
                     {IDC_FRAMES, "10", false}};
  row.runFields = {{IDC_FIRST_FILE, "shot07.bmp", true},
                   {IDC_OUTPUT, "strip.bmp", true},
                   {IDC_FRAMES, "3", false}};
  row.commandOrder = {IDC_FRAMES, IDC_FIRST_FILE, IDC_OUTPUT};
  row.centredOnWorkArea = false;  // by its own code, on the whole screen
  row.tabOrder = {IDC_FIRST_FILE_BUTTON, IDC_OUTPUT, IDC_OUTPUT_BUTTON, IDC_FRAMES, IDOK,
                  IDCANCEL, IDC_FIRST_FILE};
  row.mnemonics = {{Qt::Key_O, IDC_OUTPUT}, {Qt::Key_R, IDC_FRAMES}, {Qt::Key_F, IDC_FIRST_FILE}};
  row.enterFirst = enterFilename;
  row.badCount = badCount;
  row.mostFrames = 99;
  row.refusedCounts = {"1", "100", "", "0", "4294967298"};  // the last no 32-bit number: 0
  row.acceptedCounts = {"2", "99"};
  row.orderChecks = {
      {"100", "", "", badCount, IDC_FRAMES, {}},
      {"1", "shot07.bmp", "strip.bmp", badCount, IDC_FRAMES, {}},
      // the "..." beside the field, not the field
      {"3", "", "", enterFilename, IDC_FIRST_FILE_BUTTON, {}},
      {"3", "", "strip.bmp", enterFilename, IDC_FIRST_FILE_BUTTON, {}},
      {"3", "shot07.bmp", "", enterFilename, IDC_OUTPUT_BUTTON, {}},
  };
  row.frameSteps = FrameSteps(10, 99);
  row.choosers = {FirstFileChooser("shot08", "shot08.bmp"),
                  OutputChooser(bitmapFilters, "strip", "strip.bmp")};  // the default "bmp"
  row.partialName = "sh";
  row.typedGivingUp = "shot09.bmp";
  row.firstChosen = "shot09.bmp";
  row.outputBefore = {IDC_OUTPUT, std::string(800, 'a'), false};  // more than a name holds
  row.outputAsked = {IDC_OUTPUT, std::string(767, 'a'), false};   // cut at 767
  row.outputReply = "out";
  row.outputChosen = "out.bmp";
  row.outputFilter = std::string(bitmapFilter, sizeof bitmapFilter);
  row.outputExtension = "bmp";
  row.outputKind = FileKind::bitmap;
  row.repeatedRuns = {{"shot07.bmp", "", ""},
                      {"shot08.bmp", "Can't open input file\n", "shot10.bmp"}};
  row.waitCursor = false;
  row.accessible = namedInBoth;
  return row;
}

// A Kinetro check with the rate given and valid fields before it.
CheckCase WithRate(const char* frames, const char* rate, const char* firstName,
                   const char* outputName, const char* warning, int focused) {
  return {frames, firstName, outputName, warning, focused, {{IDC_RATE, rate, false}}};
}

DialogValues KinetroRow() {
  static const char enterFirst[] = "Please enter first input filename";
  static const char enterOutput[] = "Please enter output filename";
  static const char badCount[] = "Invalid frame count (valid range: 2..999)";
  static const char badRate[] = "Invalid frame per second (must be >= 10)";
  DialogValues row;
  row.caption = "Kinetro";
  row.executable = "kinetro";
  row.frameShape = BmpShape{8, 6};  // small enough for the preview to show whole
  row.frames = {"a00.bmp", "a01.bmp", "a02.bmp", "b00.bmp", "b01.bmp", "b02.bmp"};
  row.startFields = {{IDC_FIRST_FILE, "", false}, {IDC_OUTPUT, "", false},
                     {IDC_FRAMES, "64", false}, {IDC_RATE, "30", false}};
  row.runFields = {{IDC_FIRST_FILE, "a00.bmp", true},
                   {IDC_OUTPUT, "movie.avi", true},
                   {IDC_FRAMES, "3", false},
                   {IDC_RATE, "24", false}};
  row.commandOrder = {IDC_FRAMES, IDC_RATE, IDC_FIRST_FILE, IDC_OUTPUT};
  row.centredOnWorkArea = true;  // DS_CENTER
  row.tabOrder = {IDC_FIRST_FILE_BUTTON, IDC_OUTPUT, IDC_OUTPUT_BUTTON, IDC_FRAMES, IDC_RATE,
                  IDOK, IDCANCEL, IDC_FIRST_FILE};
  row.mnemonics = {{Qt::Key_O, IDC_OUTPUT},
                   {Qt::Key_R, IDC_FRAMES},
                   {Qt::Key_F, IDC_FIRST_FILE},
                   {Qt::Key_S, IDC_FIRST_FILE}};  // "Speed (Fps):" has none: the focus stays
  row.enterFirst = enterFirst;
  row.badCount = badCount;
  row.mostFrames = 999;
  row.refusedCounts = {"1", "1000", "", "4294967295"};  // the last read unsigned: -1 signed
  row.acceptedCounts = {"2", "999"};
  row.orderChecks = {
      WithRate("1000", "9", "", "", badCount, IDC_FRAMES),
      WithRate("1", "5", "", "", badCount, IDC_FRAMES),
      WithRate("3", "5", "", "", badRate, IDC_RATE),
      // the "..." beside the field, not the field
      WithRate("3", "10", "", "", enterFirst, IDC_FIRST_FILE_BUTTON),
      WithRate("3", "10", "", "movie.avi", enterFirst, IDC_FIRST_FILE_BUTTON),
      WithRate("3", "10", "a00.bmp", "", enterOutput, IDC_OUTPUT_BUTTON),
  };
  row.frameSteps = FrameSteps(64, 999);
  row.choosers = {FirstFileChooser("a01", "a01.bmp"),
                  OutputChooser({"Video files (*.avi)", "All files (*.*)"}, "movie",
                                "movie.avi")};  // the default extension, "avi"
  row.partialName = "a0";
  row.typedGivingUp = "b02.bmp";
  row.firstChosen = "a02.bmp";
  row.outputBefore = {IDC_OUTPUT, "old.avi", true};
  row.outputAsked = {IDC_OUTPUT, "old.avi", true};
  row.outputReply = "clip";
  row.outputChosen = "clip.avi";
  row.outputFilter = std::string(videoFilter, sizeof videoFilter);
  row.outputExtension = "avi";
  row.outputKind = FileKind::movie;
  row.ownDropPlaces = {{IDC_RATE, IDC_FIRST_FILE},
                       {IDC_RATE_UPDOWN, IDC_FIRST_FILE},
                       {IDC_PREVIEW, IDC_FIRST_FILE}};
  row.repeatedRuns = {{"a00.bmp", "", ""}, {"a01.bmp", "Error reading input file:\n", "a03.bmp"}};
  row.waitCursor = true;
  row.accessible = namedInBoth;
  row.accessible.insert(row.accessible.end(),
                        {{IDC_RATE, "Speed (Fps)", QAccessible::EditableText},
                         {IDC_RATE_UPDOWN, "Speed (Fps)", QAccessible::SpinBox},
                         {IDC_PREVIEW, "No movie", QAccessible::Animation}});
  return row;
}

}  // namespace

const DialogValues stackleValues = StackleRow();
const DialogValues kinetroValues = KinetroRow();

void PrintTo(const DialogUnderTest& dialog, std::ostream* out) { *out << dialog.values->caption; }

std::string ProgramOf(const testing::TestParamInfo<DialogUnderTest>& info) {
  return info.param.values->caption;
}

void PrintTo(const CheckCase& test, std::ostream* out) {
  *out << "frames \"" << test.frames << "\", \"" << test.firstName << "\", \"" << test.outputName
       << '"';
  for (const FieldEntry& entry : test.own) *out << ", " << entry.id << " \"" << entry.text << '"';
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

// ---- the fixture ---------------------------------------------------------------------------

void ProgramDialog::SetUp() {
  for (size_t k = 0; k < values.frames.size(); ++k) {
    WriteBytes(Path(values.frames[k]), MakeBmp(FrameShape(k)));
  }
}

BmpShape ProgramDialog::FrameShape(size_t k) const {
  BmpShape shape = values.frameShape;
  shape.seed = static_cast<uint8_t>(20 * (k + 1));
  return shape;
}

std::string ProgramDialog::StartText(int id) const {
  for (const FieldEntry& entry : values.startFields) {
    if (entry.id == id) return entry.text;
  }
  return "<no field " + std::to_string(id) + ">";
}

void ProgramDialog::FillForRun() const {
  for (const FieldEntry& entry : values.runFields) SetField(entry.id, Text(entry));
}

std::vector<std::string> ProgramDialog::Fields(QWidget* dialog) const {
  std::vector<std::string> texts;
  for (const FieldEntry& entry : values.runFields) texts.push_back(FieldText(dialog, entry.id));
  return texts;
}

std::string ProgramDialog::OutputName() const {
  for (const FieldEntry& entry : values.runFields) {
    if (entry.id == IDC_OUTPUT) return Text(entry);
  }
  return "";
}

std::vector<SeenBox> ProgramDialog::Glue(QWidget* dialog,
                                         std::function<void(QMessageBox*)> look) const {
  std::vector<SeenBox> seen;
  AnswerBox(seen, look);
  Click(dialog, IDOK);
  return seen;
}

void ProgramDialog::ExpectRefused(QWidget* dialog, const CheckCase& test) const {
  SCOPED_TRACE(testing::PrintToString(test));
  for (const FieldEntry& entry : values.startFields) SetField(entry.id, entry.text);
  SetField(IDC_FIRST_FILE, *test.firstName ? Path(test.firstName) : "");
  SetField(IDC_OUTPUT, *test.outputName ? Path(test.outputName) : "");
  for (const FieldEntry& entry : test.own) SetField(entry.id, Text(entry));
  TypeInto(dialog, IDC_FRAMES, test.frames);
  std::vector<std::string> before = Fields(dialog);
  SetFocus(Item(IDC_FIRST_FILE));
  std::vector<SeenBox> seen;
  AnswerBox(seen);
  Key(dialog, Qt::Key_Return);  // Enter in a field presses "&Glue"
  EXPECT_EQ(seen, std::vector<SeenBox>{Warning(test.warning)});
  EXPECT_TRUE(HasFocus(dialog, test.focused)) << "expected on " << test.focused;
  EXPECT_EQ(FieldText(dialog, IDC_FRAMES), test.frames);
  EXPECT_EQ(Fields(dialog), before) << "a refusal changes no field";
  EXPECT_FALSE(Exists(OutputName())) << "a refused run creates nothing";
}

namespace {

// ---- start ---------------------------------------------------------------------------------

TEST_P(SharedDialog, StartsCentredWithItsFirstValuesAndTheFocusInTheFirstField) {
  INT_PTR result = Run([this](QWidget* dialog) {
    RECT frame;
    ASSERT_TRUE(GetWindowRect(mainDialog, &frame));
    EXPECT_EQ(dialog->frameGeometry().topLeft(), QPoint(frame.left, frame.top));
    EXPECT_EQ(dialog->frameGeometry().width(), frame.right - frame.left);
    QScreen* screen = QGuiApplication::primaryScreen();
    QRect area = values.centredOnWorkArea ? screen->availableGeometry() : screen->geometry();
    EXPECT_LE(std::abs(frame.left + frame.right - (2 * area.left() + area.width())), 1);
    EXPECT_LE(std::abs(frame.top + frame.bottom - (2 * area.top() + area.height())), 1);
    EXPECT_EQ(dialog->windowTitle(), values.caption);
    for (const FieldEntry& entry : values.startFields) {
      EXPECT_EQ(FieldText(dialog, entry.id), entry.text) << "field " << entry.id;
    }
    EXPECT_TRUE(HasFocus(dialog, IDC_FIRST_FILE));
  });
  EXPECT_EQ(result, endedByTest);
}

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
    EXPECT_EQ(seen, std::vector<SeenBox>{Warning(values.enterFirst)});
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
      EXPECT_EQ(seen, std::vector<SeenBox>{Done()}) << "Enter in " << field.id;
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

// ---- checks --------------------------------------------------------------------------------

TEST_P(SharedDialog, FrameCountsOutsideTheRangeAreRefusedWithTheFocusOnTheField) {
  Run([this](QWidget* dialog) {
    for (const char* frames : values.refusedCounts) {
      ExpectRefused(dialog, {frames, "", "", values.badCount, IDC_FRAMES, {}});
    }
    // Accepted counts go on to the next check: the empty first-file field.
    for (const char* frames : values.acceptedCounts) {
      ExpectRefused(dialog, {frames, "", "", values.enterFirst, IDC_FIRST_FILE_BUTTON, {}});
    }
  });
}

TEST_P(SharedDialog, ChecksRunInOrderAndOnlyTheFirstFailureIsShown) {
  Run([this](QWidget* dialog) {
    for (const CheckCase& test : values.orderChecks) ExpectRefused(dialog, test);
  });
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
      SCOPED_TRACE(test.title);
      for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "the close box" : "Esc");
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
      FillForRun();
      SetField(IDC_FIRST_FILE, Path(test.firstName));
      std::vector<std::string> before = Fields(dialog);
      EXPECT_EQ(Glue(dialog), std::vector<SeenBox>{Outcome(test)});
      EXPECT_EQ(Fields(dialog), before);
      Bytes output = ReadBytes(OutputName());
      EXPECT_EQ(Glue(dialog), std::vector<SeenBox>{Outcome(test)}) << "the same run again";
      EXPECT_EQ(Fields(dialog), before);
      EXPECT_EQ(ReadBytes(OutputName()), output);
    }
  });
}

TEST_P(SharedDialog, ARunWritesWhatTheCommandLineWrites) {
  Run([this](QWidget* dialog) {
    FillForRun();
    EXPECT_EQ(Glue(dialog), std::vector<SeenBox>{Done()});
  });
  const std::string command = Path(std::string("command.") + values.outputExtension);
  std::vector<std::string> arguments;
  for (int id : values.commandOrder) {
    for (const FieldEntry& entry : values.runFields) {
      if (entry.id == id) arguments.push_back(id == IDC_OUTPUT ? command : Text(entry));
    }
  }
  ProcessResult run = RunProgram(values.executable, arguments, dir.Root());
  ASSERT_EQ(run.standardError, std::string(values.caption) + ": Done.\n");
  EXPECT_EQ(ReadBytes(OutputName()), ReadBytes(command));
  underTest.expectOutputRead(OutputName());
}

// What the engine itself reports for a name, called directly with the run's other fields.
std::string EngineReport(const DialogUnderTest& underTest, const std::string& firstName,
                         const std::string& outputName) {
  BoxRecorder recorder;
  underTest.join(firstName.c_str(), outputName.c_str());
  return recorder.boxes.size() == 1 ? recorder.boxes[0].text : "<not one box>";
}

TEST_P(SharedDialog, NamesReachTheEngineExactlyAsTyped) {
  const std::string frame = Path(values.frames[0]);
  for (const std::string& name : {std::string("   "), " " + frame, frame + " "}) {
    std::string expected = EngineReport(underTest, name, OutputName());
    ASSERT_NE(expected, "Done.") << "the name must be one the engine refuses";
    Run([&](QWidget* dialog) {
      FillForRun();
      TypeInto(dialog, IDC_FIRST_FILE, name);
      EXPECT_EQ(Glue(dialog), std::vector<SeenBox>{Warning(expected)}) << '"' << name << '"';
      EXPECT_EQ(FieldText(dialog, IDC_FIRST_FILE), name);
    });
  }
}

enum class Cursor { none, wait, other };

Cursor CursorShown() {
  QCursor* cursor = QApplication::overrideCursor();
  if (cursor == nullptr) return Cursor::none;
  return cursor->shape() == Qt::WaitCursor ? Cursor::wait : Cursor::other;
}

// The pointer's next move ends a wait cursor; a move to where it already is is no move.
void EndWaitCursor(QWidget* dialog) {
  QTest::mouseMove(dialog->windowHandle(), QPoint(5, 5));
  QTest::mouseMove(dialog->windowHandle(), QPoint(6, 5));
}

TEST_P(SharedDialog, TheWaitCursorShowsWhileARunsBoxIsUpWhereTheProgramHasOne) {
  const Cursor duringRun = values.waitCursor ? Cursor::wait : Cursor::none;
  Run([&](QWidget* dialog) {
    for (const RepeatedRun& run : values.repeatedRuns) {
      FillForRun();
      SetField(IDC_FIRST_FILE, Path(run.firstName));
      EndWaitCursor(dialog);
      ASSERT_EQ(CursorShown(), Cursor::none);
      Cursor shown = Cursor::other;
      EXPECT_EQ(Glue(dialog, [&shown](QMessageBox*) { shown = CursorShown(); }),
                std::vector<SeenBox>{Outcome(run)});
      EXPECT_EQ(shown, duringRun) << run.firstName;
    }
    // A refused field shows none.
    EndWaitCursor(dialog);
    SetField(IDC_FRAMES, "1");
    Cursor shown = Cursor::other;
    EXPECT_EQ(Glue(dialog, [&shown](QMessageBox*) { shown = CursorShown(); }),
              std::vector<SeenBox>{Warning(values.badCount)});
    EXPECT_EQ(shown, Cursor::none);
  });
}

// ---- desktop -------------------------------------------------------------------------------

// The control a drop lands on: a control by id, the dialog's own background (0) or the
// description label above the fields (-1).
QWidget* DropTarget(QWidget* dialog, int on) {
  if (on == 0) return dialog;
  if (on == -1) return dialog->findChildren<QLabel*>().front();
  return Control(dialog, on);
}

// Each kind of drag on each place: the output field takes one file of the program's output type,
// the first-file field and every other place one bitmap for the first file. Whatever else is
// dropped leaves every field as it was; a drag that is not one local file is refused by the
// cursor. Nothing runs.
TEST_P(SharedDialog, EachKindOfDropFillsOnlyTheFieldItsRulesName) {
  std::filesystem::create_directory(Path("frames.bmp"));
  const struct {
    Drag drag;
    bool offered;  // the cursor says yes
    FileKind kind;
  } drags[] = {
      {{{Path("shot07.bmp")}}, true, FileKind::bitmap},
      {{{Path("Old Strip.BMP")}}, true, FileKind::bitmap},
      {{{Path("frame.dib")}}, true, FileKind::bitmap},
      {{{Path("B00.DIB")}}, true, FileKind::bitmap},
      {{{Path("movie.avi")}}, true, FileKind::movie},
      {{{Path("old.AVI")}}, true, FileKind::movie},
      {{{Path("pic.png")}}, true, FileKind::other},
      {{{Path("shot07")}}, true, FileKind::other},
      {{{Path("frames.bmp")}}, false, FileKind::other},  // a folder
      {{{Path("shot07.bmp"), Path("shot08.bmp")}}, false, FileKind::other},
      {{{}, "https://example.com/shot07.bmp"}, false, FileKind::other},
      {{{}, "", "hello"}, false, FileKind::other},
      {{{}, "", "file:///tmp/shot07.bmp"}, false, FileKind::other},  // text that looks like a name
  };
  std::vector<DropPlace> places = {{IDC_FIRST_FILE, IDC_FIRST_FILE},
                                   {IDC_OUTPUT, IDC_OUTPUT},
                                   {IDC_FRAMES, IDC_FIRST_FILE},
                                   {IDC_FIRST_FILE_BUTTON, IDC_FIRST_FILE},
                                   {IDOK, IDC_FIRST_FILE},
                                   {0, IDC_FIRST_FILE},
                                   {-1, IDC_FIRST_FILE}};
  places.insert(places.end(), values.ownDropPlaces.begin(), values.ownDropPlaces.end());
  // The fields hold a run that would succeed, from frames no drag names, into the test's
  // folder: a drop that ran the join would leave a name there.
  for (size_t k = 0; k < 3; ++k) {
    WriteBytes(Path("typed0" + std::to_string(k) + ".bmp"), MakeBmp(FrameShape(k)));
  }
  const std::string typedOutput = Path(std::string("typed out.") + values.outputExtension);
  const std::vector<std::string> names = NamesIn(dir.Root());
  NoBoxExpected noBox;
  Run([&](QWidget* dialog) {
    for (const auto& drag : drags) {
      for (const DropPlace& place : places) {
        SCOPED_TRACE(testing::PrintToString(drag.drag) + " on " + std::to_string(place.on));
        FillForRun();
        SetField(IDC_FIRST_FILE, Path("typed00.bmp"));
        SetField(IDC_OUTPUT, typedOutput);
        std::vector<std::string> expected = Fields(dialog);
        EXPECT_EQ(DropDrag(DropTarget(dialog, place.on), drag.drag), drag.offered);
        bool toOutput = place.fills == IDC_OUTPUT;
        if (drag.kind == (toOutput ? values.outputKind : FileKind::bitmap)) {
          expected[toOutput ? 1 : 0] = drag.drag.files[0];
        }
        EXPECT_EQ(Fields(dialog), expected);
        if (underTest.expectNoRunShown != nullptr) underTest.expectNoRunShown(dialog);
      }
    }
  });
  EXPECT_FALSE(std::filesystem::exists(OutputName())) << "a drop ran the join";
  EXPECT_EQ(NamesIn(dir.Root()), names) << "a drop ran the join";
}

// ---- assistive technology ------------------------------------------------------------------

// A screen reader names each control and knows its role; the frame count's up-down control
// gives its value and range, and follows the field as the arrows and typing change it.
TEST_P(SharedDialog, EachControlIsNamedAndHasItsRoleForAssistiveTechnology) {
  Run([this](QWidget* dialog) {
    ExpectAccessible(dialog, values.accessible);
    char text[8] = "";
    GetWindowTextA(Item(IDC_FIRST_FILE_BUTTON), text, sizeof text);
    EXPECT_STREQ(text, "...") << "the button's text stays";
    const int start = std::stoi(StartText(IDC_FRAMES)), most = values.mostFrames;
    QWidget* arrows = Control(dialog, IDC_FRAMES_UPDOWN);
    EXPECT_EQ(AccessibleValue(arrows), (std::vector<int>{start, 2, most}));
    ClickArrow(dialog, IDC_FRAMES_UPDOWN, true);
    EXPECT_EQ(AccessibleValue(arrows), (std::vector<int>{start + 1, 2, most}));
    TypeInto(dialog, IDC_FRAMES, "42");
    EXPECT_EQ(AccessibleValue(arrows), (std::vector<int>{42, 2, most}));
  });
}

}  // namespace
