// The programs' own dialogs, template 102 from the resources embedded in the test program with
// the program's MainDialogProc, run by DialogBoxParamA and driven as a user drives them: keys,
// clicks, message boxes and choosers answered from the test.
#pragma once

#include "support/file_chooser_widgets.h"
#include "support/test_support.h"

#include <windows.h>

#include <QAccessible>
#include <QImage>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

class QFileDialog;
class QLineEdit;
class QMimeData;
class QTimer;
class QWidget;

// What DialogBoxParamA gives when the test, not the program, ended the dialog.
const INT_PTR endedByTest = 77;

// Runs dialog 102 with procedure; steps act on it once it is the active modal window, and the
// test ends it afterwards unless the steps had it end. DialogBoxParamA's result.
INT_PTR RunMainDialog(DLGPROC procedure, std::function<void(QWidget* dialog)> steps);

// The program's dialog among the modal windows: the window that holds the first-file field.
bool IsMainDialog(QWidget* window);

HWND Item(int id);  // the control of mainDialog
QWidget* Control(QWidget* dialog, int id);
QLineEdit* Field(QWidget* dialog, int id);
std::string FieldText(QWidget* dialog, int id);  // as the widget shows it
void SetField(int id, const std::string& text);  // through SetDlgItemTextA
bool HasFocus(QWidget* dialog, int id);          // by GetFocus and by Qt's focus widget

void Key(QWidget* dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Into the field as a user would: the focus there, its text selected and typed over.
void TypeInto(QWidget* dialog, int id, const std::string& text);
void Click(QWidget* dialog, int id);
// The upper or lower arrow of an up-down control.
void ClickArrow(QWidget* dialog, int id, bool up);

// A drag dropped on target, at its centre, as Qt delivers a drop: the drag enters, moves, then
// drops, and the dialog's loop runs once. True when the cursor said yes all along (the drop is
// then made, and must be taken); false as soon as the cursor says no (nothing is dropped then).
bool DropData(QWidget* target, const QMimeData& data);
// The same with one file, as the file manager drags it.
bool DropFile(QWidget* target, const std::string& path);

// What a desktop drags: local files (the file manager), a remote address (a browser) or text.
struct Drag {
  std::vector<std::string> files;
  std::string url;
  std::string text;
};
void PrintTo(const Drag& drag, std::ostream* out);
bool DropDrag(QWidget* target, const Drag& drag);

// What a screen reader reads of a control: its accessible name or description, its role, and
// for a value its current value, minimum and maximum (empty when it offers none).
std::string AccessibleName(QWidget* control);
std::string AccessibleDescription(QWidget* control);
QAccessible::Role AccessibleRole(QWidget* control);
std::vector<int> AccessibleValue(QWidget* control);

// The control of the dialog with id, by the name and role a screen reader gives it.
struct AccessibleControl {
  int id;
  const char* name;
  QAccessible::Role role;
};
void ExpectAccessible(QWidget* dialog, const std::vector<AccessibleControl>& controls);

// A message box as the user saw it.
struct SeenBox {
  bool ownedByDialog = false;
  std::string caption;
  std::string text;
  bool warning = false;  // the warning icon; else none
  bool operator==(const SeenBox& other) const {
    return ownedByDialog == other.ownedByDialog && caption == other.caption &&
           text == other.text && warning == other.warning;
  }
};
std::ostream& operator<<(std::ostream& out, const SeenBox& box);

// Once the next message box is up, calls look with it, records it in seen and presses OK.
void AnswerBox(std::vector<SeenBox>& seen, std::function<void(QMessageBox*)> look = {});

// While this lives, a message box that comes up fails the test and is answered with its first
// button, so that a box no step expects ends its call instead of waiting for a user.
class NoBoxExpected {
 public:
  NoBoxExpected();
  ~NoBoxExpected();
  NoBoxExpected(const NoBoxExpected&) = delete;
  NoBoxExpected& operator=(const NoBoxExpected&) = delete;

 private:
  QTimer* looker;
};

// What a program's chooser must ask for; every other field of the record is zero.
struct ExpectedChooser {
  bool save;
  std::string filter;  // the list's bytes, its last NUL included
  std::string file;    // the buffer's text on the way in
  const char* title;
  DWORD flags;
  const char* defaultExtension;
};
void ExpectChooserRequest(const RecordedChooser& seen, const ExpectedChooser& expected);

// The widget's pixels as they are painted now.
QImage Grab(QWidget* widget);
