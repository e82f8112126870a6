// The cases both programs' dialogs share, as one suite over a table of each program's values.
// Each program's dialog test instantiates the suite with its row and its own dialog procedure.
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
  const char* typed;
  Step step;
  int times;
  const char* shown;
};

class QWidget;
// One step of the up-down control arrows: by key in its buddy, which has the focus, or by arrow.
// Each case typed into field, then stepped by key or by the arrows of the up-down control arrows.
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

// One program's values for the shared cases.
struct DialogValues {
  const char* caption;  // the program's name, as its boxes show it
  std::vector<std::string> frames;  // written in the test's folder before each test
  std::vector<FieldEntry> runFields;  // a run that succeeds; every field the dialog holds
  std::vector<int> tabOrder;         // from the first-file field round to it again
  struct Mnemonic {
    Qt::Key key;
    int focused;
  };
  std::vector<Mnemonic> mnemonics;
  const char* enterFirst;  // the refusal of an empty first-file field
  std::vector<UpDownCase> frameSteps;
  std::vector<ChooserCase> choosers;
  const char* partialName;    // a partial name in a field, given up in the chooser
  const char* typedGivingUp;  // what is typed into the chooser before giving up
  // The record each chooser asks with: the files chosen, and the output field's text before.
  const char* firstChosen;
  FieldEntry outputBefore;
  FieldEntry outputAsked;  // the chooser's initial name from outputBefore
  const char* outputReply;
  const char* outputChosen;
  std::string outputFilter;  // the list's bytes, its last NUL included
  const char* outputExtension;
  std::vector<RepeatedRun> repeatedRuns;
};

extern const DialogValues stackleValues;
extern const DialogValues kinetroValues;

struct DialogUnderTest {
  const DialogValues* values;
  DLGPROC procedure;
};
void PrintTo(const DialogUnderTest& dialog, std::ostream* out);  // its program's name
std::string ProgramOf(const testing::TestParamInfo<DialogUnderTest>& info);

// The suite's fixture: the row's frames written in a folder of the test's own.
class SharedDialog : public testing::TestWithParam<DialogUnderTest> {
 protected:
  void SetUp() override {
    for (size_t k = 0; k < values.frames.size(); ++k) {
      BmpShape shape;
      shape.seed = static_cast<uint8_t>(20 * (k + 1));
      WriteBytes(Path(values.frames[k]), MakeBmp(shape));
    }
  }
  void TearDown() override { ExpectNoWindowLeft(); }

  std::string Path(const std::string& name) const { return dir.Path(name); }
  std::string Text(const FieldEntry& entry) const {
    return entry.inFolder ? Path(entry.text) : entry.text;
  }
  INT_PTR Run(std::function<void(QWidget*)> steps) {
    return RunMainDialog(GetParam().procedure, steps);
  }
  SeenBox Box(const std::string& text, bool warning) const {
    return {true, values.caption, text, warning};
  }
  void FillForRun() {
    for (const FieldEntry& entry : values.runFields) SetField(entry.id, Text(entry));
  }
  std::vector<std::string> Fields(QWidget* dialog) const {
    std::vector<std::string> texts;
    for (const FieldEntry& entry : values.runFields) texts.push_back(FieldText(dialog, entry.id));
    return texts;
  }
  std::string OutputName() const {
    for (const FieldEntry& entry : values.runFields) {
      if (entry.id == 1004) return Text(entry);
    }
    return "";
  }
  std::vector<SeenBox> Glue(QWidget* dialog) {
    std::vector<SeenBox> seen;
    AnswerBox(seen);
    Click(dialog, IDOK);
    return seen;
  }

  const DialogValues& values = *GetParam().values;
  TempDir dir;
};
