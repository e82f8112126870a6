#include "qt_backend.h"

#include <QApplication>

namespace winport {

namespace {

// Qt's own warnings (a missing runtime folder, a platform's limits) would reach standard error,
// which belongs to the programs' boxes when there is no display.
void DiscardQtMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

void EnsureApplication() {
  if (QApplication::instance() != nullptr) return;
  qInstallMessageHandler(DiscardQtMessage);
  static int argc = 1;
  static char name[] = "winport";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);  // lives until the process ends, like the platform's own
}

QString FromAnsi(const char* text) { return QString::fromLocal8Bit(text != nullptr ? text : ""); }

}  // namespace winport
