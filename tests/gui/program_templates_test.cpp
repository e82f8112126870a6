// Both programs' own template 102, read from the resources their build compiled and laid out
// by the dialog manager with a procedure that does nothing: every control where its dialog units
// put it in the dialog font, each up-down control on its field's right edge, the preview empty.
#include "common/program_ids.h"
#include "winport/user/dialog_box.h"
#include "winport/user/dialog_template.h"
#include "winport/user/resources.h"
#include "support/test_support.h"

#include <windows.h>
#include <commctrl.h>

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

struct ProgramTemplate {
  const char* program;
  const char* resources;
  bool centredByTemplate;  // DS_CENTER
};

void PrintTo(const ProgramTemplate& row, std::ostream* out) { *out << row.program; }

std::function<void(HWND)> inspect;

// The dialog under test: a window without an owner, modal to none.
QWidget* ShownDialog() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (qobject_cast<QDialog*>(window) != nullptr && window->isVisible()) return window;
  }
  return nullptr;
}

INT_PTR CALLBACK InspectingProcedure(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    QTimer::singleShot(0, [dialog] {
      inspect(dialog);
      EndDialog(dialog, 0);
    });
    return TRUE;
  }
  return FALSE;
}

// Win32's base units of a font: the average width of the 52 letters, and the height.
struct Units {
  int x, y;
};

Units BaseUnitsOf(const QFont& font) {
  QFontMetrics metrics(font);
  int extent = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  return {(extent / 26 + 1) / 2, metrics.height()};
}

int MulDiv(int a, int b, int c) { return static_cast<int>((int64_t{a} * b + c / 2) / c); }

QRect PixelsOf(const winport::ControlTemplate& control, Units base) {
  return QRect(MulDiv(control.x, base.x, 4), MulDiv(control.y, base.y, 8),
               MulDiv(control.cx, base.x, 4), MulDiv(control.cy, base.y, 8));
}

class ProgramTemplates : public testing::TestWithParam<ProgramTemplate> {};

TEST_P(ProgramTemplates, AreLaidOutFromTheirDialogUnits) {
  const ProgramTemplate& row = GetParam();
  Bytes resources = ReadBytes(row.resources);
  ASSERT_TRUE(winport::RegisterResources(resources.data(), resources.size()));
  winport::DialogTemplate expected;
  ASSERT_TRUE(winport::LoadDialogTemplate(MAKEINTRESOURCE(IDD_PROGRAM), expected));

  bool inspected = false;
  inspect = [&](HWND dialog) {
    inspected = true;
    QWidget* window = ShownDialog();
    ASSERT_NE(window, nullptr);
    char caption[64] = "";
    GetWindowTextA(dialog, caption, sizeof caption);
    EXPECT_STREQ(caption, row.program);
    Units base = BaseUnitsOf(window->font());
    RECT client;
    ASSERT_TRUE(GetClientRect(dialog, &client));
    EXPECT_EQ(client.right, MulDiv(expected.cx, base.x, 4));
    EXPECT_EQ(client.bottom, MulDiv(expected.cy, base.y, 8));
    for (size_t at = 0; at < expected.controls.size(); ++at) {
      const winport::ControlTemplate& control = expected.controls[at];
      if (control.id == -1) continue;
      QWidget* widget = window->findChild<QWidget*>("control" + QString::number(control.id));
      ASSERT_NE(widget, nullptr) << control.id;
      QRect want = PixelsOf(control, base);
      QRect got = widget->geometry();
      bool buddy = at + 1 < expected.controls.size() &&
                   expected.controls[at + 1].className == "MSCTLS_UPDOWN32";
      if (buddy) {
        // The up-down control takes the right end of its field, which narrows by as much.
        QWidget* spin = window->findChild<QWidget*>(
            "control" + QString::number(expected.controls[at + 1].id));
        ASSERT_NE(spin, nullptr);
        EXPECT_EQ(spin->geometry().right(), want.right()) << control.id;
        EXPECT_EQ(got.right() + 1, spin->geometry().left()) << control.id;
        EXPECT_EQ(got.left(), want.left()) << control.id;
        EXPECT_EQ(got.top(), want.top()) << control.id;
      } else if (control.className != "MSCTLS_UPDOWN32") {
        EXPECT_EQ(got, want) << control.id << " " << control.className;
      }
    }
    if (row.centredByTemplate) {
      RECT frame;
      ASSERT_TRUE(GetWindowRect(dialog, &frame));
      int screenWidth = GetSystemMetrics(SM_CXSCREEN);
      EXPECT_LE(std::abs((frame.left + frame.right) - screenWidth), 2) << "centred across";
    }
  };
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCE(IDD_PROGRAM), nullptr, InspectingProcedure, 0),
            0);
  EXPECT_TRUE(inspected);
}

// A label's text, as the label shows it: an & marks the next letter and is not drawn.
QString ShownText(const std::string& text) {
  QString shown;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '&' && at + 1 < text.size()) ++at;
    shown += QChar::fromLatin1(text[at]);
  }
  return shown;
}

// Every label's text fits the width its template gives it in the dialog font, as the dialog
// manager converts the units: the Linux stand-in for "MS Sans Serif" runs wider than Windows'.
TEST_P(ProgramTemplates, EveryLabelFitsItsTemplatesWidthInTheDialogFont) {
  Bytes resources = ReadBytes(GetParam().resources);
  ASSERT_TRUE(winport::RegisterResources(resources.data(), resources.size()));
  winport::DialogTemplate expected;
  ASSERT_TRUE(winport::LoadDialogTemplate(MAKEINTRESOURCE(IDD_PROGRAM), expected));
  int labels = 0;
  inspect = [&](HWND) {
    QWidget* window = ShownDialog();
    ASSERT_NE(window, nullptr);
    Units base = BaseUnitsOf(window->font());
    QFontMetrics metrics(window->font());
    for (const winport::ControlTemplate& control : expected.controls) {
      if (control.className != "STATIC" || control.text.empty()) continue;
      ++labels;
      EXPECT_LE(metrics.horizontalAdvance(ShownText(control.text)), PixelsOf(control, base).width())
          << control.text << " in " << window->font().family().toStdString();
    }
  };
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCE(IDD_PROGRAM), nullptr, InspectingProcedure, 0),
            0);
  EXPECT_GE(labels, 4);
}

// Every number field shows its largest value whole: the up-down's range's upper end, in the
// field's font, within the room the line edit draws text in (its contents less the edit's own
// margins and the caret after the last digit), measured as the labels are.
TEST_P(ProgramTemplates, EveryNumberFieldShowsItsLargestValueWhole) {
  Bytes resources = ReadBytes(GetParam().resources);
  ASSERT_TRUE(winport::RegisterResources(resources.data(), resources.size()));
  winport::DialogTemplate expected;
  ASSERT_TRUE(winport::LoadDialogTemplate(MAKEINTRESOURCE(IDD_PROGRAM), expected));
  int fields = 0;
  inspect = [&](HWND dialog) {
    QWidget* window = ShownDialog();
    ASSERT_NE(window, nullptr);
    for (size_t at = 0; at + 1 < expected.controls.size(); ++at) {
      const winport::ControlTemplate& upDown = expected.controls[at + 1];
      if (upDown.className != "MSCTLS_UPDOWN32") continue;
      ++fields;
      LRESULT range = SendDlgItemMessageA(dialog, upDown.id, UDM_GETRANGE, 0, 0);
      QString largest = QString::number(static_cast<short>(LOWORD(range)));
      auto* edit = window->findChild<QLineEdit*>(
          "control" + QString::number(expected.controls[at].id));
      ASSERT_NE(edit, nullptr) << expected.controls[at].id;
      QStyleOptionFrame frame;
      frame.initFrom(edit);
      frame.rect = edit->rect();
      frame.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, edit);
      QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &frame, edit);
      const int lineEditMargin = 2, caret = 1;  // QLineEdit's own, each side
      int room = contents.width() - edit->textMargins().left() - edit->textMargins().right() -
                 2 * lineEditMargin - caret;
      EXPECT_LE(QFontMetrics(edit->font()).horizontalAdvance(largest), room)
          << largest.toStdString() << " in " << edit->font().family().toStdString();
    }
  };
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCE(IDD_PROGRAM), nullptr, InspectingProcedure, 0),
            0);
  EXPECT_GE(fields, 1);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ProgramTemplates,
                         testing::Values(ProgramTemplate{"Stackle", STACKLE_RES, false},
                                         ProgramTemplate{"Kinetro", KINETRO_RES, true}),
                         [](const testing::TestParamInfo<ProgramTemplate>& info) {
                           return std::string(info.param.program);
                         });

}  // namespace
