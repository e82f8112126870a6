// The Qt side of MessageBoxA: a modal QMessageBox with the caption, the text and the icon the
// style asks for.
#include "message_box.h"

#include "application.h"
#include "modality.h"

#include <QApplication>
#include <QMessageBox>

namespace winport {
namespace {

QMessageBox::Icon IconOf(UINT style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

}  // namespace

// An owner that is gone leaves the box without one: it is still shown, never lost.
int QtMessageBox(HWND owner, const char* text, const char* caption, UINT style) {
  EnsureApplication();
  QWidget* ownerWindow = OwnerWindowOf(owner);
  QMessageBox box(IconOf(style), FromAnsi(caption), FromAnsi(text), QMessageBox::Ok, ownerWindow);
  box.setTextFormat(Qt::PlainText);  // a file name is shown as it is, never as markup
  box.setWindowModality(ownerWindow != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
  FocusReturn focusReturn(ownerWindow);
  box.exec();
  return IDOK;
}

}  // namespace winport
