#include "qt_backend.h"

#include <QApplication>

namespace winport {

void EnsureApplication() {
  if (QApplication::instance() != nullptr) return;
  static int argc = 1;
  static char name[] = "winport";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);  // lives until the process ends, like the platform's own
}

QString FromAnsi(const char* text) { return QString::fromLocal8Bit(text != nullptr ? text : ""); }

QWidget* WidgetOf(HWND window) { return reinterpret_cast<QWidget*>(window); }

}  // namespace winport
