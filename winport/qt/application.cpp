#include "application.h"

#include "winport/user/program_identity.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

namespace winport {

namespace {

const ProgramIdentity* programIdentity = nullptr;

// Qt's own warnings (a missing runtime folder, a platform's limits) would reach standard error,
// which belongs to the programs' boxes when there is no display.
void DiscardQtMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

const ProgramIdentity& Identity() {
  static const ProgramIdentity unnamed = {"winport", "winport", nullptr, 0};
  return programIdentity != nullptr ? *programIdentity : unnamed;
}

// The icon theme's, where the desktop installed the program's; else the one built in.
QIcon ProgramIcon(const ProgramIdentity& identity) {
  QIcon icon = QIcon::fromTheme(QString::fromLatin1(identity.name));
  if (!icon.isNull()) return icon;
  for (size_t at = 0; at < identity.iconCount; ++at) {
    QPixmap size;
    const IconImage& image = identity.icons[at];
    if (size.loadFromData(image.bytes, static_cast<uint>(image.size), "PNG")) icon.addPixmap(size);
  }
  return icon;
}

}  // namespace

void SetProgramIdentity(const ProgramIdentity& identity) { programIdentity = &identity; }

// The X11 platform takes the instance part of a window's class from the first argument and the
// class part from the application's name; a Wayland compositor and the desktop's task bar find
// the menu entry by the desktop file's name; the accessibility bus names the application by it.
void CreateApplication() {
  const ProgramIdentity& identity = Identity();
  static std::string name = identity.name;
  static int argc = 1;
  static char* argv[] = {name.data(), nullptr};
  QCoreApplication::setApplicationName(QString::fromLatin1(identity.className));
  QGuiApplication::setDesktopFileName(QString::fromLatin1(identity.name));
  new QApplication(argc, argv);  // lives until the process ends, like the platform's own
}

void EnsureApplication() {
  if (QApplication::instance() != nullptr) return;
  qInstallMessageHandler(DiscardQtMessage);
  CreateApplication();
  QApplication::setWindowIcon(ProgramIcon(Identity()));
}

QString FromAnsi(const char* text) { return QString::fromLocal8Bit(text != nullptr ? text : ""); }

}  // namespace winport
