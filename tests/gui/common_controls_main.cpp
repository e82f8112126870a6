// The common controls' tests run their widgets on Qt's offscreen platform, in this application.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  qputenv("QT_QPA_PLATFORM", "offscreen");  // also when ctest lists the tests, with no display
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
