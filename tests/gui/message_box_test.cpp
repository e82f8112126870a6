// MessageBoxA with a display: a real modal Qt box, loaded only when the first box is shown.
#include "../../common/messages.h"
#include "support/modal_window.h"
#include "support/program_named.h"

#include <QApplication>
#include <QMessageBox>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>

namespace {

testing::Environment* const named = testing::AddGlobalTestEnvironment(new ProgramNamed("Stackle"));

struct SeenBox {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  bool modal = false;
  int buttons = 0;
  Qt::TextFormat format = Qt::AutoText;
};

// Looks at the box once it is up, then presses its OK button as a user would.
SeenBox ShowAndDismiss(const char* text, UINT style) {
  SeenBox seen;
  DismissBoxWhenShown([&seen](QMessageBox* box) {
    seen = {box->windowTitle(), box->text(), box->icon(), box->isModal(),
            static_cast<int>(box->buttons().size()), box->textFormat()};
  });
  EXPECT_EQ(ShowMessage(text, style), IDOK);
  ExpectNoWindowLeft();
  return seen;
}

bool QtBackendLoaded() {
  void* module = dlopen(BIN_DIR "/libwinport_qt.so", RTLD_NOW | RTLD_NOLOAD);
  if (module != nullptr) dlclose(module);
  return module != nullptr;
}

TEST(QtMessageBox, ShowsCaptionTextAndIconAndWaitsForTheUser) {
  EXPECT_FALSE(QtBackendLoaded());  // nothing of the backend before the first box
  SeenBox warning = ShowAndDismiss("Can't open input file\nshot08.bmp", MB_ICONWARNING);
  EXPECT_TRUE(QtBackendLoaded());
  EXPECT_EQ(warning.title, "Stackle");
  EXPECT_EQ(warning.text, "Can't open input file\nshot08.bmp");
  EXPECT_EQ(warning.icon, QMessageBox::Warning);
  EXPECT_TRUE(warning.modal);
  EXPECT_EQ(warning.buttons, 1);

  SeenBox done = ShowAndDismiss("Done.", MB_OK);
  EXPECT_EQ(done.text, "Done.");
  EXPECT_EQ(done.icon, QMessageBox::NoIcon);
}

TEST(QtMessageBox, FileNamesAreShownAsTypedNeverAsMarkup) {
  SeenBox seen = ShowAndDismiss("Error reading file\n<b>100%</b> &amp;.bmp", MB_ICONWARNING);
  EXPECT_EQ(seen.text, "Error reading file\n<b>100%</b> &amp;.bmp");
  EXPECT_EQ(seen.format, Qt::PlainText);
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  qputenv("QT_QPA_PLATFORM", "offscreen");  // also when ctest lists the tests, with no display
  QApplication application(argc, argv);  // the backend finds and uses this one
  return RUN_ALL_TESTS();
}
