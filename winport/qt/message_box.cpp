// The Qt side of MessageBoxA: a modal QMessageBox with the caption, the text and the icon the
// style asks for, over the owner's window while it is disabled.
#include "qt_backend.h"

#include <QApplication>
#include <QMessageBox>

extern "C" int winport_QtMessageBox(HWND owner, const char* text, const char* caption,
                                    UINT style) {
  winport::EnsureApplication();
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (style & MB_ICONMASK) {
    case MB_ICONWARNING: icon = QMessageBox::Warning; break;
    case MB_ICONHAND: icon = QMessageBox::Critical; break;
    case MB_ICONQUESTION: icon = QMessageBox::Question; break;
    case MB_ICONINFORMATION: icon = QMessageBox::Information; break;
    default: break;
  }
  QMessageBox box(icon, winport::FromAnsi(caption), winport::FromAnsi(text), QMessageBox::Ok,
                  winport::WidgetOf(owner));
  box.setTextFormat(Qt::PlainText);  // a file name is shown as it is, never as markup
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  return IDOK;
}
