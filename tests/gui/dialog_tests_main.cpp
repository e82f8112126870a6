// The programs' dialogs run on Qt's offscreen platform, in this application. A run may give the
// platform its own screens (offscreen:configfile=...); any other platform is replaced.
#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!qgetenv("QT_QPA_PLATFORM").startsWith("offscreen")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");  // also when ctest lists the tests, with no display
  }
  QApplication application(argc, argv);  // the backend finds and uses this one
  QStandardPaths::setTestModeEnabled(true);  // Qt's file dialog keeps its history in a file
  return RUN_ALL_TESTS();
}
