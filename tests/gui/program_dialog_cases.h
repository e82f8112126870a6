// The cases both programs' dialogs share, as one suite over a table of each program's values.
// Each program's dialog test instantiates the suite with its row and its own dialog procedure,
// and runs its own cases on the same fixture with the same row.
#pragma once

#include "program_dialog.h"
#include "support/modal_window.h"
#include "support/test_support.h"

#include <windows.h>

#include <QString>
#include <QStringList>
#include <Qt>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include <string>
#include <vector>

// A field's text: a name in the test's folder (inFolder) or the text itself.
struct FieldEntry {
  int id;
  std::string text;
  bool inFolder;
};

enum class Step { upKey, downKey, upArrow, downArrow };

struct UpDownCase {
  std::string typed;
  Step step;
  int times;
  std::string shown;
};

// Types each case's text into field, steps it by key (the field has the focus) or by the
// up-down control arrows, and checks what the field shows.
void ExpectSteps(QWidget* dialog, int field, int arrows, const std::vector<UpDownCase>& cases);

struct ChooserCase {
  int button;
  int field;
  const char* title;
  QStringList filters;
  QString typed;
  const char* chosen;  // below the test's folder
};

// A run from the fields of a run that succeeds, but for the first file's name; refusal is empty
// for a run that gives "Done.", else the warning's first line before the missing file's name.
struct RepeatedRun {
  const char* firstName;
  const char* refusal;
  const char* missing;
};

// A Glue the checks refuse: the fields as the dialog starts but for the count, typed, the two
// names and the program's own fields given; the one warning, and the control with the focus after.
struct CheckCase {
  const char* frames;
  const char* firstName;  // below the test's folder, "" for an empty field
  const char* outputName;
  const char* warning;
  int focused;
  std::vector<FieldEntry> own;  // the fields only this program has, such as Kinetro's rate
};
void PrintTo(const CheckCase& test, std::ostream* out);

// The kind of file a drag holds, as the name fields take them by their extension.
enum class FileKind { bitmap, movie, other };

// Where a drop lands (a control by id, 0 for the dialog's own background, -1 for the description
// label above the fields) and the field a file dropped there fills.
struct DropPlace {
  int on;
  int fills;
};

// One program's values for the shared cases.
struct DialogValues {
  const char* caption = "";  // the program's name, as its boxes show it
  const char* executable = "";  // run from the command line
  BmpShape frameShape;       // every frame's, each frame with a seed of its own
  std::vector<std::string> frames;     // written in the test's folder before each test
  std::vector<FieldEntry> startFields;  // every field the dialog holds, as it starts
  std::vector<FieldEntry> runFields;   // a run that succeeds; every field, in the same order
  std::vector<int> commandOrder;       // the run's fields in the order its command line takes
  bool centredOnWorkArea = false;      // by the dialog manager (DS_CENTER); else on the screen
  std::vector<int> tabOrder;           // from the first-file field round to it again
  struct Mnemonic {
    Qt::Key key;
    int focused;
  };
  std::vector<Mnemonic> mnemonics;
  const char* enterFirst = "";  // the refusal of an empty first-file field
  const char* badCount = "";    // the refusal of a frame count out of its range
  int mostFrames = 0;           // the top of that range; 2 is its bottom in both programs
  // Frame counts, typed, refused by their check, and accepted by it, with the names empty.
  std::vector<const char*> refusedCounts;
  std::vector<const char*> acceptedCounts;
  std::vector<CheckCase> orderChecks;  // several fields wrong: only the first check's warning
  std::vector<UpDownCase> frameSteps;
  std::vector<ChooserCase> choosers;
  const char* partialName = "";    // a partial name in a field, given up in the chooser
  const char* typedGivingUp = "";  // what is typed into the chooser before giving up
  // The record each chooser asks with: the files chosen, and the output field's text before.
  const char* firstChosen = "";
  FieldEntry outputBefore;
  FieldEntry outputAsked;  // the chooser's initial name from outputBefore
  const char* outputReply = "";
  const char* outputChosen = "";
  std::string outputFilter;  // the list's bytes, its last NUL included
  const char* outputExtension = "";
  FileKind outputKind = FileKind::other;  // what the output field takes from a drop
  std::vector<DropPlace> ownDropPlaces;   // the controls only this program has
  std::vector<RepeatedRun> repeatedRuns;
  bool waitCursor = false;  // shown while a run's box is up
  std::vector<AccessibleControl> accessible;
};

extern const DialogValues stackleValues;
extern const DialogValues kinetroValues;

// A program's row: its values, and what only code linked with the program can do.
struct DialogUnderTest {
  const DialogValues* values;
  DLGPROC procedure;
  // The program's engine called directly with the run's count (and rate) and these names.
  void (*join)(const char* firstName, const char* outputName);
  // Fails the test where the dialog shows a run; null for a dialog that shows none but its boxes.
  void (*expectNoRunShown)(QWidget* dialog);
  // An independent reader's check of a run's output, made with the run fields.
  void (*expectOutputRead)(const std::string& output);
};
void PrintTo(const DialogUnderTest& dialog, std::ostream* out);  // its program's name
std::string ProgramOf(const testing::TestParamInfo<DialogUnderTest>& info);

// The dialog's fixture: the row's frames written in a folder of the test's own. The shared suite
// and each program's own cases run on it, each with the program's row.
class ProgramDialog : public testing::Test {
 protected:
  explicit ProgramDialog(const DialogUnderTest& underTest) : underTest(underTest) {}
  void SetUp() override;
  void TearDown() override { ExpectNoWindowLeft(); }

  BmpShape FrameShape(size_t k) const;  // frame k of the row's frames
  std::string Path(const std::string& name) const { return dir.Path(name); }
  std::string Text(const FieldEntry& entry) const {
    return entry.inFolder ? Path(entry.text) : entry.text;
  }
  std::string StartText(int id) const;
  INT_PTR Run(std::function<void(QWidget*)> steps) {
    return RunMainDialog(underTest.procedure, steps);
  }
  SeenBox Warning(const std::string& text) const { return {true, values.caption, text, true}; }
  SeenBox Done() const { return {true, values.caption, "Done.", false}; }
  SeenBox Outcome(const RepeatedRun& run) const {
    return *run.refusal ? Warning(run.refusal + Path(run.missing)) : Done();
  }
  void FillForRun() const;
  std::vector<std::string> Fields(QWidget* dialog) const;  // in the order of runFields
  std::string OutputName() const;
  // Presses "&Glue" and answers the box that comes, after look has seen it.
  std::vector<SeenBox> Glue(QWidget* dialog, std::function<void(QMessageBox*)> look = {}) const;
  // Enter in the first-file field with the case's fields: refused as the case says.
  void ExpectRefused(QWidget* dialog, const CheckCase& test) const;

  const DialogUnderTest& underTest;
  const DialogValues& values = *underTest.values;
  TempDir dir;
};

class SharedDialog : public ProgramDialog, public testing::WithParamInterface<DialogUnderTest> {
 protected:
  SharedDialog() : ProgramDialog(GetParam()) {}
};
