// The dialog manager with a display: dialogs built from template records on real Qt widgets,
// driven by keys and clicks through their windows as a user would.
#include "common/program_ids.h"
#include "winport/user/dialog_template.h"
#include "support/modal_window.h"
#include "support/test_support.h"

#include <windows.h>
#include <winport/test_seam.h>

#include <QApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using winport::ControlTemplate;
using winport::DialogTemplate;

namespace {

// Builds dialogs from in-memory templates, runs them modally and checks what focus, keys, clicks,
// text calls and window calls do to them. RunDialog points the shared probe at a test's
// DialogProbe, arranges for the test's steps to run once the window is up, then blocks in
// DialogBoxFromTemplate until the dialog ends. Meanwhile ProbeProcedure writes what it receives
// into that probe, and the steps read it back directly or through Item and ItemText. The probe is
// a single pointer, so one dialog runs at a time and it has to be set before the dialog is
// created. The DialogManager fixture gives a test its own probe and checks afterwards that no
// window stays behind.
const DWORD child = WS_CHILD | WS_VISIBLE;
// DS_SETFONT makes the template's point size and font name count. There is a minimise box but
// neither a maximise box nor a sizing border, which the fixed-frame test relies on.
const DWORD mainDialogStyle =
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | DS_SETFONT;

// The shape of the programs' dialog: labels with mnemonics before their fields, "..." buttons,
// a digits-only field, the default button and the close button.
DialogTemplate JoinerTemplate(DWORD extraStyle = 0) {
  // Tests copy this template and change single controls, so sizes, places and order here are also
  // expected values further down.
  DialogTemplate dialog;
  dialog.style = mainDialogStyle | extraStyle;
  dialog.cx = 232;
  dialog.cy = 77;
  // RunDialog finds the modal window by this title.
  dialog.caption = "Stackle";
  dialog.pointSize = 8;
  dialog.fontName = "MS Sans Serif";
  // Order matters twice: it is the tab order and it ties a label's mnemonic to the control after
  // it. Tests also pick controls by index: 2 is the first-file field, 4 the output label, 6 the
  // output's "..." button and 9 Glue, so a control inserted before these shifts them.
  dialog.controls = {
      {child | SS_LEFT | WS_GROUP, 0, 7, 7, 218, 11, -1, "STATIC", "Stackle joins frames"},
      {child | SS_LEFT | WS_GROUP, 0, 7, 27, 26, 8, -1, "STATIC", "&First file:"},
      {child | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 36, 26, 177, 12, IDC_FIRST_FILE,
       "EDIT", ""},
      {child | BS_PUSHBUTTON | WS_TABSTOP, 0, 214, 26, 11, 12, IDC_FIRST_FILE_BUTTON, "BUTTON",
       "..."},
      {child | SS_LEFT | WS_GROUP, 0, 7, 41, 24, 8, -1, "STATIC", "&Output:"},
      {child | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 36, 40, 177, 12, IDC_OUTPUT, "EDIT", ""},
      {child | BS_PUSHBUTTON | WS_TABSTOP, 0, 214, 40, 11, 12, IDC_OUTPUT_BUTTON, "BUTTON", "..."},
      {child | SS_LEFT | WS_GROUP, 0, 7, 59, 26, 9, -1, "STATIC", "F&rames:"},
      {child | WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL, 0, 36, 57, 30, 12, IDC_FRAMES,
       "EDIT", ""},
      {child | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 122, 56, 50, 14, IDOK, "BUTTON", "&Glue"},
      {child | BS_PUSHBUTTON | WS_TABSTOP, 0, 175, 56, 50, 14, IDCANCEL, "BUTTON", "&Close"},
  };
  return dialog;
}

// One WM_COMMAND taken apart. Equality includes the control's handle, so a command with the right
// id but from the wrong window does not match.
struct Command {
  int id;
  int notification;
  HWND control;
  bool operator==(const Command& other) const {
    return id == other.id && notification == other.notification && control == other.control;
  }
};

// GoogleTest finds this by argument lookup and uses it in failure messages; the handle is left
// out, so two commands that differ only there print alike.
void PrintTo(const Command& command, std::ostream* out) {
  *out << "{id " << command.id << ", notification " << command.notification << "}";
}

// What the dialog procedure saw, and what it does; one per dialog run.
struct DialogProbe {
  // Set by WM_INITDIALOG and kept after the dialog is gone: null afterwards means the message
  // never came, and a stale value serves as a handle of a destroyed window.
  HWND dialog = nullptr;
  HWND initialFocus = nullptr;  // WM_INITDIALOG's wParam
  LPARAM parameter = 0;
  std::vector<Command> commands;
  // Runs inside WM_INITDIALOG, after the fields above are filled, so it may already use Item.
  std::function<void(HWND)> onInit;
  std::function<void(int id)> onCommand;
  INT_PTR initResult = TRUE;  // FALSE: the procedure set the focus itself
  // Tells RunDialog that the steps closed the dialog themselves; a direct EndDialog call does not
  // set it.
  bool ended = false;

  // The dialog ends with value as the result of DialogBoxFromTemplate. Steps that end the dialog
  // go through here, or RunDialog would end it a second time with its own value.
  void End(INT_PTR value) {
    ended = true;
    EndDialog(dialog, value);
  }
  // Drops EN_CHANGE alone; a notification of another kind stays in the list and breaks an exact
  // comparison.
  std::vector<Command> Clicks() const {  // the commands other than the fields' EN_CHANGE
    std::vector<Command> clicks;
    for (const Command& command : commands) {
      if (command.notification != EN_CHANGE) clicks.push_back(command);
    }
    return clicks;
  }
};

// A dialog procedure is a plain function and cannot capture, so it reaches the test's data through
// this pointer. WM_INITDIALOG comes while the dialog is being created, hence the pointer has to be
// set before that.
DialogProbe* probe = nullptr;

// Records first and calls the hooks second, so a hook sees the message that caused it already
// stored.
INT_PTR CALLBACK ProbeProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      probe->dialog = dialog;
      probe->initialFocus = reinterpret_cast<HWND>(wParam);
      probe->parameter = lParam;
      if (probe->onInit) probe->onInit(dialog);
      // TRUE lets the dialog manager focus the control named in wParam; FALSE leaves the focus as
      // onInit set it.
      return probe->initResult;
    case WM_COMMAND:
      // The low word of wParam is the id and the high word the notification: IDOK (1) with
      // BN_CLICKED (0) arrives as wParam 1, lParam holding the button's handle.
      probe->commands.push_back({LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
      if (probe->onCommand) probe->onCommand(LOWORD(wParam));
      return TRUE;
    default:
      return FALSE;
  }
}

// Differs from the -1 of a dialog that could not be made, the -2 of one that never showed, and the
// 5 and 7 that tests pass themselves.
const INT_PTR endedByTest = 100;

// Runs the dialog with the probe's procedure; steps act on it once it is the active modal
// window, and the dialog then ends unless the steps ended it. The probe's procedure only records
// IDCANCEL, so a dialog that never comes is ended by the test.
INT_PTR RunDialog(const DialogTemplate& dialog, DialogProbe& seen,
                  std::function<void(QWidget* window)> steps, HWND owner = nullptr) {
  // Set ahead of the blocking call below, since the procedure uses it from the first message on.
  probe = &seen;
  QString caption = QString::fromStdString(dialog.caption);
  // Has to be arranged before the dialog starts, because the call that runs it does not return
  // until the dialog ends. Capturing seen by reference is sound for the same reason: the caller's
  // probe outlives the modal loop.
  WhenModalWindow(
      "dialog", [caption](QWidget* modal) { return modal->windowTitle() == caption; },
      [&seen, steps](QWidget* window) {
        steps(window);
        // Without this check a result chosen by the steps, such as 7, would be followed by a
        // second EndDialog with 100.
        if (!seen.ended) seen.End(endedByTest);
      },
      [&seen] { seen.End(-2); });
  // The 42 is the init parameter, which must come back as WM_INITDIALOG's lParam.
  return winport::DialogBoxFromTemplate(dialog, owner, ProbeProcedure, 42);
}

// Looks in the dialog the probe currently points at, so it gives a control only while that dialog
// exists.
HWND Item(int id) { return GetDlgItem(probe->dialog, id); }

// Sends the key to the native window and not to a chosen widget, so focus, Tab order, mnemonics
// and the default button decide who gets it.
void Key(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(window->windowHandle(), key, modifiers);
}

// One click per character, so a field's input filter judges them one by one.
void Type(QWidget* window, const char* text) {
  for (const char* at = text; *at != '\0'; ++at) {
    QTest::keyClick(window->windowHandle(), *at);
  }
}

// Reads through the call under test, with room for 255 characters and the terminator.
std::string ItemText(int id) {
  char text[256];
  GetDlgItemTextA(probe->dialog, id, text, sizeof text);
  return text;
}

// GoogleTest makes a new fixture object for each test, so seen starts empty. The window check runs
// in TearDown, after the test's dialog has returned.
class DialogManager : public testing::Test {
 protected:
  void TearDown() override { ExpectNoWindowLeft(); }
  DialogProbe seen;
};

TEST_F(DialogManager, InitDialogNamesTheFirstTabStopAndItTakesTheFocus) {
  INT_PTR result = RunDialog(JoinerTemplate(), seen, [](QWidget*) {
    // The two labels before the field have no WS_TABSTOP, so the field at index 2 is the first tab
    // stop.
    EXPECT_EQ(probe->initialFocus, Item(IDC_FIRST_FILE));
    EXPECT_EQ(GetFocus(), Item(IDC_FIRST_FILE));
    EXPECT_EQ(probe->parameter, 42);
  });
  EXPECT_EQ(result, endedByTest);  // DialogBoxParamA gives EndDialog's value
}

TEST_F(DialogManager, TabFollowsCreationOrderOverTabStopsOnly) {
  RunDialog(JoinerTemplate(), seen, [](QWidget* window) {
    // The focus starts in the first-file field, so the list begins with the second of the seven
    // tab stops and its last entry proves the wrap to the start.
    const int order[] = {IDC_FIRST_FILE_BUTTON, IDC_OUTPUT, IDC_OUTPUT_BUTTON, IDC_FRAMES, IDOK,
        IDCANCEL, IDC_FIRST_FILE};  // then round again
    for (int id : order) {
      Key(window, Qt::Key_Tab);
      EXPECT_EQ(GetFocus(), Item(id)) << "after Tab, expected control " << id;
    }
    // Backwards from the first tab stop wraps to the last one, the Close button.
    Key(window, Qt::Key_Backtab);
    EXPECT_EQ(GetFocus(), Item(IDCANCEL));
  });
}

TEST_F(DialogManager, LabelMnemonicsFocusTheNextControlAndButtonMnemonicsPressTheirs) {
  RunDialog(JoinerTemplate(), seen, [](QWidget* window) {
    // F comes last because its field has the focus at the start; pressed first, it would pass
    // without moving anything.
    struct { Qt::Key key; int focused; } labels[] = {
        {Qt::Key_O, IDC_OUTPUT}, {Qt::Key_R, IDC_FRAMES}, {Qt::Key_F, IDC_FIRST_FILE}};
    for (auto label : labels) {
      Key(window, label.key, Qt::AltModifier);
      EXPECT_EQ(GetFocus(), Item(label.focused)) << "Alt+" << char(label.key);
    }
    Key(window, Qt::Key_G, Qt::AltModifier);  // pressed while the key is handled, as on Win32
    EXPECT_EQ(probe->Clicks().size(), 1u);
    Key(window, Qt::Key_C, Qt::AltModifier);
    // The exact list also shows that the three label mnemonics sent no click.
    EXPECT_EQ(probe->Clicks(), (std::vector<Command>{{IDOK, BN_CLICKED, Item(IDOK)},
                                                     {IDCANCEL, BN_CLICKED, Item(IDCANCEL)}}));
  });
}

TEST_F(DialogManager, ALabelWithNoPrefixShowsItsAmpersandAndHasNoMnemonic) {
  DialogTemplate dialog = JoinerTemplate();
  dialog.controls[4].style |= SS_NOPREFIX;  // "&Output:"
  RunDialog(dialog, seen, [](QWidget* window) {
    Key(window, Qt::Key_O, Qt::AltModifier);
    // The focus has not left the first field, so Alt+O did nothing.
    EXPECT_EQ(GetFocus(), Item(IDC_FIRST_FILE));
    // Labels are found in creation order: the title line, "&First file:", then "&Output:".
    auto* label = window->findChildren<QLabel*>()[2];
    EXPECT_EQ(label->text(), "&Output:");
    // A QLabel treats an ampersand as a mnemonic mark only when it has a buddy; with none it draws
    // the character itself.
    EXPECT_EQ(label->buddy(), nullptr);
  });
}

TEST_F(DialogManager, EnterPressesTheDefaultButtonOrTheFocusedOne) {
  RunDialog(JoinerTemplate(), seen, [](QWidget* window) {
    Key(window, Qt::Key_Return);  // in the first-file field
    SetFocus(Item(IDC_FRAMES));
    // Qt has separate key codes for the main Return and the keypad's Enter, so both need handling.
    Key(window, Qt::Key_Enter, Qt::KeypadModifier);
    SetFocus(Item(IDC_FIRST_FILE_BUTTON));
    Key(window, Qt::Key_Return);  // a focused push button is the default while it has the focus
    // With the focus off the "..." button, Glue is the default again, which the fourth expected
    // click shows.
    SetFocus(Item(IDC_OUTPUT));
    Key(window, Qt::Key_Return);
    EXPECT_EQ(probe->Clicks(), (std::vector<Command>{{IDOK, BN_CLICKED, Item(IDOK)},
                                                     {IDOK, BN_CLICKED, Item(IDOK)},
                                                     {IDC_FIRST_FILE_BUTTON, BN_CLICKED,
                                                      Item(IDC_FIRST_FILE_BUTTON)},
                                                     {IDOK, BN_CLICKED, Item(IDOK)}}));
  });
}

// The joiner's template with "&Glue" (index 9) a plain push button and, with
// hasDefault, the output's "..." button (index 6, IDC_OUTPUT_BUTTON) the default one, its style
// changed.
DialogTemplate WithDefaultAtOutputButton(bool hasDefault, DWORD extraStyle = 0,
                                         DWORD removedStyle = 0) {
  // With hasDefault false no button is the default one, and the two style arguments are not used.
  DialogTemplate dialog = JoinerTemplate();
  // The low four bits of a button's style are its type, a number and not flags, so they are
  // cleared before the new type goes in: Glue goes from BS_DEFPUSHBUTTON (1) to BS_PUSHBUTTON (0).
  dialog.controls[9].style = (dialog.controls[9].style & ~0xFu) | BS_PUSHBUTTON;
  if (hasDefault) {
    DWORD& style = dialog.controls[6].style;
    // Removal comes last, so a bit in both arguments ends up cleared. Passing WS_VISIBLE as
    // removedStyle hides the button but leaves it the default by type.
    style = ((style & ~0xFu) | BS_DEFPUSHBUTTON | extraStyle) & ~removedStyle;
  }
  return dialog;
}

// One row of the Enter table: a template, where the focus is, the key, and the clicks it must
// give. An empty clicked means the key sends no click at all.
struct EnterCase {
  const char* name;
  DialogTemplate dialog;
  int focused;  // the control that has the focus when Enter comes
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  std::vector<int> clicked;  // the ids of the BN_CLICKED that Enter gives
};

// Prints the row's name in place of the bytes of the whole structure.
void PrintTo(const EnterCase& row, std::ostream* out) { *out << row.name; }

// GoogleTest calls this while registering the tests, before any of them runs, so rows hold plain
// data and create no widgets.
std::vector<EnterCase> EnterCases() {
  DialogTemplate glueDisabled = JoinerTemplate();
  // Glue stays the default by type but cannot be pressed. The fallback IDOK is the same disabled
  // button, so nothing is left to send.
  glueDisabled.controls[9].style |= WS_DISABLED;
  const Qt::KeyboardModifiers none = Qt::NoModifier, keypad = Qt::KeypadModifier;
  return {
      // Without a default button Enter asks for IDOK, wherever the focus is but on a button.
      {"no_default_return_in_a_field", WithDefaultAtOutputButton(false), IDC_FIRST_FILE,
       Qt::Key_Return, none,
       {IDOK}},
      {"no_default_keypad_enter_in_a_field", WithDefaultAtOutputButton(false), IDC_FRAMES,
       Qt::Key_Enter, keypad,
       {IDOK}},
      {"no_default_focused_button", WithDefaultAtOutputButton(false), IDC_FIRST_FILE_BUTTON,
       Qt::Key_Return, none, {IDC_FIRST_FILE_BUTTON}},
      {"no_default_keypad_enter_on_a_button", WithDefaultAtOutputButton(false), IDC_OUTPUT_BUTTON,
       Qt::Key_Enter,
       keypad, {IDC_OUTPUT_BUTTON}},
      {"default_other_than_idok", WithDefaultAtOutputButton(true), IDC_FIRST_FILE, Qt::Key_Return,
       none, {IDC_OUTPUT_BUTTON}},
      {"default_other_than_idok_keypad", WithDefaultAtOutputButton(true), IDC_OUTPUT,
       Qt::Key_Enter, keypad,
       {IDC_OUTPUT_BUTTON}},
      {"focused_button_before_the_default", WithDefaultAtOutputButton(true),
       IDC_FIRST_FILE_BUTTON, Qt::Key_Enter, keypad,
       {IDC_FIRST_FILE_BUTTON}},
      // A default button that cannot be pressed is passed over: IDOK as without one.
      {"hidden_default", WithDefaultAtOutputButton(true, 0, WS_VISIBLE), IDC_FIRST_FILE,
       Qt::Key_Return, none,
       {IDOK}},
      {"disabled_default", WithDefaultAtOutputButton(true, WS_DISABLED), IDC_FIRST_FILE,
       Qt::Key_Enter, keypad,
       {IDOK}},
      // ... but a disabled IDOK button is not pressed by a key either.
      {"disabled_default_idok", glueDisabled, IDC_FIRST_FILE, Qt::Key_Return, none, {}},
  };
}

class EnterKey : public DialogManager, public testing::WithParamInterface<EnterCase> {};

TEST_P(EnterKey, PressesTheFocusedButtonElseAPressableDefaultElseSendsIdOk) {
  const EnterCase& row = GetParam();
  RunDialog(row.dialog, seen, [&row](QWidget* window) {
    SetFocus(Item(row.focused));
    Key(window, row.key, row.modifiers);
    std::vector<Command> expected;
    // Where IDOK is sent for want of a usable default, the command still has to carry the handle
    // of the Glue button, as a real click would.
    for (int id : row.clicked) expected.push_back({id, BN_CLICKED, Item(id)});
    EXPECT_EQ(probe->Clicks(), expected);
  });
}

// The row names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Templates, EnterKey, testing::ValuesIn(EnterCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The first tab stop that can take the focus: a disabled or hidden control cannot.
TEST_F(DialogManager, InitDialogPassesOverTabStopsThatCannotTakeTheFocus) {
  struct Case {
    const char* name;
    DWORD extraStyle, removedStyle;
  } cases[] = {{"disabled", WS_DISABLED, 0}, {"hidden", 0, WS_VISIBLE}};
  for (const Case& c : cases) {
    DialogTemplate dialog = JoinerTemplate();
    // Control 2 is the first-file field; with it out of reach, the next tab stop is its "..."
    // button.
    dialog.controls[2].style = (dialog.controls[2].style | c.extraStyle) & ~c.removedStyle;
    // A fresh probe for each case. The fixture's would still have ended set after the first run,
    // so RunDialog would not close the second dialog.
    DialogProbe run;
    RunDialog(dialog, run, [&c](QWidget*) {
      EXPECT_EQ(probe->initialFocus, Item(IDC_FIRST_FILE_BUTTON)) << c.name;
      EXPECT_EQ(GetFocus(), Item(IDC_FIRST_FILE_BUTTON)) << c.name;
    });
  }
}

// FALSE from WM_INITDIALOG: the procedure has put the focus where it wants it.
TEST_F(DialogManager, InitDialogReturningFalseKeepsTheFocusWhereTheProcedurePutIt) {
  seen.initResult = FALSE;
  seen.onInit = [](HWND dialog) { SetFocus(GetDlgItem(dialog, IDC_OUTPUT)); };
  RunDialog(JoinerTemplate(), seen, [](QWidget*) {
    // wParam still names the default choice, since it is worked out before the procedure moves the
    // focus.
    EXPECT_EQ(probe->initialFocus, Item(IDC_FIRST_FILE));
    EXPECT_EQ(GetFocus(), Item(IDC_OUTPUT));
  });
}

TEST_F(DialogManager, EscAndTheCloseBoxAskForIdCancelAndOnlyEndDialogCloses) {
  INT_PTR result = RunDialog(JoinerTemplate(), seen, [](QWidget* window) {
    Key(window, Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    window->windowHandle()->close();  // what the window manager's close box does
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(IsWindow(probe->dialog));
    // Esc and the close box both arrive as a click of the Close button, handle included, and
    // neither hides the dialog.
    EXPECT_EQ(probe->Clicks(), (std::vector<Command>{{IDCANCEL, BN_CLICKED, Item(IDCANCEL)},
                                                     {IDCANCEL, BN_CLICKED, Item(IDCANCEL)}}));
    // Going through End marks the dialog as ended, so 7 reaches the caller and not 100.
    probe->End(7);
  });
  EXPECT_EQ(result, 7);
}

TEST_F(DialogManager, ANumberFieldRefusesTypedNonDigitsButTakesAnySetText) {
  RunDialog(JoinerTemplate(), seen, [](QWidget* window) {
    SetFocus(Item(IDC_FRAMES));
    // The letter, the minus sign and the space are refused one at a time, leaving 1, 2 and 3.
    Type(window, "1a2-3 ");
    EXPECT_EQ(ItemText(IDC_FRAMES), "123");
    EXPECT_TRUE(SetDlgItemTextA(probe->dialog, IDC_FRAMES, "x9"));
    EXPECT_EQ(ItemText(IDC_FRAMES), "x9");
    // Puts the caret after the 9, so the test does not depend on where setting the text left it.
    QTest::keyClick(window->windowHandle(), Qt::Key_End);
    // The filter looks at the typed character, not at the resulting text: 4 goes in although "x9"
    // already holds a non-digit, and z is refused.
    Type(window, "4z");
    EXPECT_EQ(ItemText(IDC_FRAMES), "x94");
    SetFocus(Item(IDC_FIRST_FILE));
    Type(window, "a1");  // a field without ES_NUMBER takes anything
    EXPECT_EQ(ItemText(IDC_FIRST_FILE), "a1");
  });
}

TEST_F(DialogManager, EveryChangeOfAFieldIsReportedAsEnChange) {
  RunDialog(JoinerTemplate(), seen, [](QWidget* window) {
    SetFocus(Item(IDC_OUTPUT));
    Type(window, "a");
    SetDlgItemTextA(probe->dialog, IDC_OUTPUT, "b");
    SetDlgItemInt(probe->dialog, IDC_FRAMES, 10, FALSE);
    // One report per change, whether typed, set as text or set as a number, in the order made.
    EXPECT_EQ(probe->commands, (std::vector<Command>{{IDC_OUTPUT, EN_CHANGE, Item(IDC_OUTPUT)},
                                                     {IDC_OUTPUT, EN_CHANGE, Item(IDC_OUTPUT)},
                                                     {IDC_FRAMES, EN_CHANGE, Item(IDC_FRAMES)}}));
  });
}

TEST_F(DialogManager, GetDlgItemTextKeepsWithinTheLimit) {
  RunDialog(JoinerTemplate(), seen, [](QWidget*) {
    SetDlgItemTextA(probe->dialog, IDC_FIRST_FILE, "abcdef");
    // The limit counts the terminator: 4 gives the three characters "abc" and a zero, and 1 gives
    // just the zero. The returned length leaves the terminator out.
    struct { int limit; UINT length; const char* text; } cases[] = {
        {7, 6, "abcdef"}, {6, 5, "abcde"}, {4, 3, "abc"}, {1, 0, ""}};
    for (auto test : cases) {
      char buffer[16];
      memset(buffer, '#', sizeof buffer);
      EXPECT_EQ(GetDlgItemTextA(probe->dialog, IDC_FIRST_FILE, buffer, test.limit), test.length);
      EXPECT_STREQ(buffer, test.text) << "limit " << test.limit;
      // With limit 4 the zero is at index 3, so index 4 must still hold the filler.
      EXPECT_EQ(buffer[test.length + 1], '#') << "written past the terminator";
    }
    // With no room even for a terminator the buffer must stay untouched.
    for (int limit : {0, -1}) {
      char buffer[4] = "###";
      EXPECT_EQ(GetDlgItemTextA(probe->dialog, IDC_FIRST_FILE, buffer, limit), 0u);
      EXPECT_STREQ(buffer, "###") << "limit " << limit;
    }
    char buffer[4] = "###";
    EXPECT_EQ(GetDlgItemTextA(probe->dialog, 4242, buffer, 4), 0u);  // no such control
    // Unlike a zero limit, an unknown id still empties the buffer, so a caller that ignores the
    // result reads no stale text.
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CONTROL_ID_NOT_FOUND));
  });
}

TEST_F(DialogManager, GetDlgItemIntReadsTheFieldAsWin32Does) {
  RunDialog(JoinerTemplate(), seen, [](QWidget*) {
    // Leading spaces are accepted, but trailing letters spoil the whole number. The range depends
    // on the sign flag: 2147483648 is one too many for a signed value and fits an unsigned one,
    // while -5 needs the signed reading.
    struct { const char* text; BOOL isSigned; UINT value; BOOL translated; } cases[] = {
        {"", FALSE, 0, FALSE},          {"abc", FALSE, 0, FALSE},
        {"  64", FALSE, 64, TRUE},      {"12abc", FALSE, 0, FALSE},
        {"4294967295", FALSE, UINT_MAX, TRUE},
        {"4294967296", FALSE, 0, FALSE}, {"99999999999999999999999", FALSE, 0, FALSE},
        {"-5", FALSE, 0, FALSE},        {"-5", TRUE, static_cast<UINT>(-5), TRUE},
        {"2147483648", TRUE, 0, FALSE}, {"2147483648", FALSE, 2147483648u, TRUE},
    };
    for (auto test : cases) {
      SetDlgItemTextA(probe->dialog, IDC_FRAMES, test.text);
      // Starts as the opposite of the expected answer, so a call that never writes it fails the
      // check below.
      BOOL translated = !test.translated;
      EXPECT_EQ(GetDlgItemInt(probe->dialog, IDC_FRAMES, &translated, test.isSigned), test.value)
          << '"' << test.text << '"';
      EXPECT_EQ(translated, test.translated) << '"' << test.text << '"';
      // The flag pointer is optional; the value must be the same without it.
      EXPECT_EQ(GetDlgItemInt(probe->dialog, IDC_FRAMES, nullptr, test.isSigned), test.value);
    }
    SetDlgItemInt(probe->dialog, IDC_FRAMES, 10, FALSE);
    EXPECT_EQ(ItemText(IDC_FRAMES), "10");
    // The same 32 bits are written twice; the last argument alone decides between 4294967295 and
    // -1.
    SetDlgItemInt(probe->dialog, IDC_FRAMES, UINT_MAX, FALSE);
    EXPECT_EQ(ItemText(IDC_FRAMES), "4294967295");
    SetDlgItemInt(probe->dialog, IDC_FRAMES, UINT_MAX, TRUE);
    EXPECT_EQ(ItemText(IDC_FRAMES), "-1");
  });
}

// Base units from the dialog's own font, measured here the way Win32 measures them.
TEST_F(DialogManager, SizesComeFromDialogUnitsInTheDialogFont) {
  RunDialog(JoinerTemplate(), seen, [](QWidget* window) {
    QFontInfo font(window->font());
    EXPECT_EQ(font.family(), "Liberation Sans");
    EXPECT_EQ(font.pixelSize(), 11);  // 8 points at 96 dots per inch
    QFontMetrics metrics(window->font());
    // Average letter width, rounded to nearest: the 52 letters' width over 26 is twice the
    // average, then adding one and halving rounds it. A width of 312 gives 12 and then 6; 338
    // gives 13 and then 7.
    int baseX =
        (metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 +
         1) / 2;
    int baseY = metrics.height();
    RECT client;
    ASSERT_TRUE(GetClientRect(probe->dialog, &client));
    // A horizontal unit is a quarter of baseX and a vertical one an eighth of baseY, with halves
    // rounded up by the added 2 or 4. With a baseX of 5, 122 units are 152.5 pixels: (610 + 2) / 4
    // = 153.
    EXPECT_EQ(client.right, (232 * baseX + 2) / 4);
    EXPECT_EQ(client.bottom, (77 * baseY + 4) / 8);
    RECT glue;
    ASSERT_TRUE(GetWindowRect(Item(IDOK), &glue));
    // GetWindowRect answers in screen coordinates, so the client area's corner is subtracted
    // before comparing with the template's place.
    QPoint origin = window->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(glue.left - origin.x(), (122 * baseX + 2) / 4);
    EXPECT_EQ(glue.top - origin.y(), (56 * baseY + 4) / 8);
    EXPECT_EQ(glue.right - glue.left, (50 * baseX + 2) / 4);
    std::printf("dialog font %s %dpx: base units %d x %d, client %ld x %ld\n",
                font.family().toUtf8().constData(), font.pixelSize(), baseX, baseY,
                static_cast<long>(client.right), static_cast<long>(client.bottom));
  });
}

TEST_F(DialogManager, ALabelShowsItsWholeTextInTheStandInFont) {
  RunDialog(JoinerTemplate(), seen, [](QWidget* window) {
    for (QLabel* label : window->findChildren<QLabel*>()) {
      // The template names MS Sans Serif but the dialog gets Liberation Sans, so a width taken
      // from dialog units alone may be too narrow for the text. A label may be wider than its
      // template says, yet must end inside the window.
      EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
      EXPECT_LE(label->geometry().right(), window->width());
    }
  });
}

TEST_F(DialogManager, AFixedFrameWithCaptionCloseAndMinimiseBoxes) {
  RunDialog(JoinerTemplate(), seen, [](QWidget* window) {
    EXPECT_EQ(window->windowTitle(), "Stackle");
    // Equal minimum and maximum sizes are how Qt expresses a frame that cannot be resized.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  });
}

TEST_F(DialogManager, DsCenterCentresTheDialogOnThePrimaryScreen) {
  RunDialog(JoinerTemplate(DS_CENTER), seen, [](QWidget*) {
    RECT frame;
    ASSERT_TRUE(GetWindowRect(probe->dialog, &frame));
    QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Compares doubled centres, left plus right against twice the left plus the width, to avoid
    // halves. A difference of 1 is allowed because an odd remainder cannot be split evenly.
    EXPECT_LE(std::abs((frame.left + frame.right) - (screen.left() * 2 + screen.width())), 1);
    EXPECT_LE(std::abs((frame.top + frame.bottom) - (screen.top() * 2 + screen.height())), 1);
  });
}

TEST_F(DialogManager, WithoutDsCenterTheTemplatePlaceHolds) {
  DialogTemplate dialog = JoinerTemplate();
  // Both values divide without remainder, 40 / 4 = 10 and 16 / 8 = 2, so the expected place needs
  // no rounding term.
  dialog.x = 40;  // dialog units: 40 * baseX / 4 pixels
  dialog.y = 16;
  RunDialog(dialog, seen, [](QWidget* window) {
    QFontMetrics metrics(window->font());
    int baseX = (metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") /
                     26 + 1) / 2;
    RECT frame;
    ASSERT_TRUE(GetWindowRect(probe->dialog, &frame));
    EXPECT_EQ(frame.left, 10 * baseX);
    EXPECT_EQ(frame.top, 2 * metrics.height());
  });
}

// The programs centre a dialog themselves: half the difference of screen and frame, rounded
// down, negative for a dialog wider than the screen.
TEST_F(DialogManager, SetWindowPosMovesTheFrameAlsoToANegativeX) {
  DialogTemplate wide = JoinerTemplate();
  wide.cx = 1200;
  seen.onInit = [](HWND dialog) {
    RECT frame;
    GetWindowRect(dialog, &frame);
    // The shift rounds down for negative values too, where division rounds towards zero: -51 >> 1
    // is -26, but -51 / 2 is -25.
    int x = (frame.left - frame.right + GetSystemMetrics(SM_CXSCREEN)) >> 1;
    int y = (frame.top - frame.bottom + GetSystemMetrics(SM_CYSCREEN)) >> 1;
    // Guards the test itself: on a screen wider than the dialog, the negative case would not be
    // tried.
    EXPECT_LT(x, 0);
    EXPECT_TRUE(SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
  };
  RunDialog(wide, seen, [](QWidget* window) {
    RECT frame;
    ASSERT_TRUE(GetWindowRect(probe->dialog, &frame));
    int width = window->frameGeometry().width();
    QSize screen = QGuiApplication::primaryScreen()->size();
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), screen.width());
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), screen.height());
    EXPECT_EQ(frame.left, (screen.width() - width) >> 1);
    EXPECT_EQ(frame.right - frame.left, width);  // SWP_NOSIZE kept the size
    // The first move was made during WM_INITDIALOG; this one moves the dialog while it is up.
    EXPECT_TRUE(SetWindowPos(probe->dialog, nullptr, -51, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
    ASSERT_TRUE(GetWindowRect(probe->dialog, &frame));
    EXPECT_EQ(frame.left, -51);
    EXPECT_EQ(frame.top, 20);
    EXPECT_EQ(frame.right - frame.left, width);
  });
}

TEST_F(DialogManager, ABoxOwnedByTheDialogBlocksItsInputAndGivesTheFocusBack) {
  RunDialog(JoinerTemplate(), seen, [](QWidget* window) {
    SetFocus(Item(IDC_OUTPUT));
    // Controls carry the object name "control" followed by their id, so this is IDOK.
    auto* glue = window->findChild<QPushButton*>("control1");
    // Arranged before MessageBoxA, which blocks until the box is dismissed; the checks inside run
    // while it is up.
    DismissBoxWhenShown([window, glue](QMessageBox* box) {
      EXPECT_EQ(box->parentWidget(), window);
      EXPECT_EQ(box->windowModality(), Qt::WindowModal);
      EXPECT_FALSE(IsWindowEnabled(probe->dialog));
      Type(window, "x");  // typed into the dialog: lost, as on a disabled window
      QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                        glue->mapTo(window, glue->rect().center()));
    });
    MessageBoxA(probe->dialog, "Done.", "Stackle", MB_OK);
    // The input sent while the box was up must be gone for good, not delivered once the dialog is
    // enabled again.
    EXPECT_EQ(ItemText(IDC_OUTPUT), "");
    EXPECT_TRUE(probe->Clicks().empty());
    EXPECT_TRUE(IsWindowEnabled(probe->dialog));
    EXPECT_EQ(GetFocus(), Item(IDC_OUTPUT));
    // A last keystroke shows that the dialog takes input again, in the field that had the focus
    // before the box.
    Type(window, "y");
    EXPECT_EQ(ItemText(IDC_OUTPUT), "y");
  });
}

// The focus shows apart from the default: the default Glue looks different focused and not,
// and it looks the same whether the focus is in a field or on Close, which then shows it.
TEST_F(DialogManager, AFocusedButtonIsToldFromTheDefaultOne) {
  RunDialog(JoinerTemplate(), seen, [](QWidget* window) {
    auto* glue = window->findChild<QPushButton*>("control1");
    auto* close = window->findChild<QPushButton*>("control2");
    ASSERT_NE(glue, nullptr);
    ASSERT_NE(close, nullptr);
    window->activateWindow();  // the focus a button shows is the active window's
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    SetFocus(Item(IDC_OUTPUT));
    // The reference pictures: the focus is in a field, so Glue shows only as the default and Close
    // as neither.
    QImage glueDefault = glue->grab().toImage(), closePlain = close->grab().toImage();
    SetFocus(Item(IDOK));
    ASSERT_TRUE(glue->hasFocus());
    QImage glueFocused = glue->grab().toImage();
    SetFocus(Item(IDCANCEL));
    QImage closeFocused = close->grab().toImage(), glueBesideFocus = glue->grab().toImage();
    EXPECT_NE(glueFocused, glueDefault) << "focused, the default button looks as it did";
    EXPECT_NE(closeFocused, closePlain);
    // With the focus on Close, Glue must match its picture from when a field had the focus, pixel
    // for pixel.
    EXPECT_EQ(glueBesideFocus, glueDefault);
  });
}

TEST_F(DialogManager, ABoxWithoutOwnerIsModalOverTheWholeProgram) {
  RunDialog(JoinerTemplate(), seen, [](QWidget*) {
    DismissBoxWhenShown([](QMessageBox* box) {
      EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
      // The dialog is not the box's owner, yet it is disabled as well, and enabled again once the
      // box is gone.
      EXPECT_FALSE(IsWindowEnabled(probe->dialog));
    });
    MessageBoxA(nullptr, "Done.", "Stackle", MB_OK);
    EXPECT_TRUE(IsWindowEnabled(probe->dialog));
  });
}

TEST_F(DialogManager, TheWaitCursorShowsAtOnceAndGoesAtThePointersNextMove) {
  HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  ASSERT_NE(wait, nullptr);
  ASSERT_NE(arrow, nullptr);
  EXPECT_NE(wait, arrow);
  EXPECT_EQ(LoadCursorA(nullptr, IDC_WAIT), wait);  // the same cursor every time
  RunDialog(JoinerTemplate(), seen, [wait](QWidget* window) {
    SetCursor(wait);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QTest::mouseMove(window->windowHandle(), QPoint(20, 20));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // SetCursor returns the cursor set before. The pointer's move took the wait cursor off the
    // screen, but the record of the last one set remains.
    EXPECT_EQ(SetCursor(wait), wait);  // the former cursor, once more the wait cursor
    QTest::mouseMove(window->windowHandle(), QPoint(30, 30));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  });
  EXPECT_EQ(LoadCursorA(nullptr, "no such cursor"), nullptr);
}

// A command that works for long (a movie of many frames) keeps its windows painted from the
// file writes; the test waits for a paint with a deadline and measures no time.
TEST_F(DialogManager, WindowsArePaintedDuringLongFileWrites) {
  TempDir dir;
  std::string path = dir.Path("long.bin");
  RunDialog(JoinerTemplate(), seen, [&path](QWidget* window) {
    auto* field = window->findChild<QLineEdit*>("control1004");
    int paints = 0;
    // Returns false from the filter, so the field still gets its events and paints as usual; the
    // filter only counts.
    struct PaintCounter : QObject {
      int& count;
      explicit PaintCounter(int& count) : count(count) {}
      bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return false;
      }
    } counter(paints);
    // Installed before the text changes, so the repaint that change asks for is counted.
    field->installEventFilter(&counter);
    SetDlgItemTextA(probe->dialog, IDC_OUTPUT, "movie.avi");  // wants a repaint
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    char frame[64] = {};
    DWORD written = 0;
    // The loop does not run the event loop itself, so a paint can only come from within WriteFile.
    // The deadline just stops a failing run from looping forever.
    while (paints == 0 && std::chrono::steady_clock::now() < deadline) {
      WriteFile(file, frame, sizeof frame, &written, nullptr);
    }
    CloseHandle(file);
    field->removeEventFilter(&counter);
    EXPECT_GT(paints, 0);
  });
}

TEST_F(DialogManager, AHandleOfAGoneWindowFailsEveryCall) {
  HWND control = nullptr;
  RunDialog(JoinerTemplate(), seen, [&control](QWidget*) {
    // Copied out while the dialog lives, because the handle cannot be looked up once it is gone.
    control = Item(IDC_FIRST_FILE);
    EXPECT_TRUE(IsWindow(control));
    EXPECT_EQ(GetDlgCtrlID(control), IDC_FIRST_FILE);
  });
  // A number that was never handed out as a window must fail in the same way as the handles of
  // destroyed ones.
  HWND foreign = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234));
  for (HWND gone : {seen.dialog, control, foreign}) {
    EXPECT_FALSE(IsWindow(gone));
    // Cleared so that the error read below was set by this GetDlgItem and is not left from the
    // round before.
    SetLastError(0);
    EXPECT_EQ(GetDlgItem(gone, IDC_FIRST_FILE), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_FALSE(SetWindowTextA(gone, "x"));
    char text[8] = "#######";
    EXPECT_EQ(GetWindowTextA(gone, text, sizeof text), 0);
    // Even a failed read ends the text, so the caller does not see the old characters.
    EXPECT_STREQ(text, "");
    EXPECT_FALSE(EndDialog(gone, 0));
    EXPECT_EQ(SetFocus(gone), nullptr);
    RECT rect;
    EXPECT_FALSE(GetWindowRect(gone, &rect));
    EXPECT_EQ(SendMessageA(gone, WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  }
}

TEST_F(DialogManager, EndDialogDuringInitDialogNeverShowsTheDialog) {
  // RunDialog waits for a modal window, and none appears here, so the test sets the probe and
  // starts the dialog itself.
  probe = &seen;
  seen.onInit = [](HWND dialog) { EndDialog(dialog, 5); };
  // The value given to EndDialog inside WM_INITDIALOG is still the call's result.
  EXPECT_EQ(winport::DialogBoxFromTemplate(JoinerTemplate(), nullptr, ProbeProcedure, 0), 5);
  EXPECT_FALSE(IsWindow(seen.dialog));
}

TEST_F(DialogManager, AControlOfAnUnknownClassFailsTheDialog) {
  DialogTemplate dialog = JoinerTemplate();
  // Added after the valid controls, so the failure comes from the last one.
  dialog.controls.push_back({child, 0, 1, 1, 5, 5, 1010, "NoSuchClass", ""});
  probe = &seen;
  // -1 is the result for a dialog that could not be created. One bad control is enough, and the
  // controls before it must leave no window, which TearDown checks.
  EXPECT_EQ(winport::DialogBoxFromTemplate(dialog, nullptr, ProbeProcedure, 0), -1);
  EXPECT_EQ(seen.dialog, nullptr);  // no WM_INITDIALOG
}

}  // namespace
