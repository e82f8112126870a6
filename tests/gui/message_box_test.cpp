// MessageBoxA with a display: a real modal Qt box, loaded only when the first box is shown.
#include "common/messages.h"
#include "support/modal_window.h"
#include "support/program_named.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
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
    seen = {box->windowTitle(), BoxText(box), box->icon(), box->isModal(),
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

// A name of 200 characters has no space to wrap at: the box breaks it between characters so
// that it stays within the screen, every line of the label within the label's width, and every
// character of the name is shown. A screen reader reads the text unbroken.
TEST(QtMessageBox, ALongNameWrapsWithinTheScreenAndShowsEveryCharacter) {
  const std::string name = std::string(194, 'n') + "07.bmp";
  const std::string text = "Can't open input file\n" + name;
  QString shown, accessible;
  int boxWidth = 0, screenWidth = 0, lineCount = 0, labelHeight = 0, lineSpacing = 0;
  bool linesFit = true;
  DismissBoxWhenShown([&](QMessageBox* box) {
    QLabel* label = box->findChild<QLabel*>("qt_msgbox_label");
    ASSERT_NE(label, nullptr);
    QFontMetrics metrics(label->font());
    shown = label->text();
    accessible = label->accessibleName();
    for (const QString& line : shown.split('\n')) {
      linesFit = linesFit && metrics.horizontalAdvance(line) <= label->contentsRect().width();
    }
    boxWidth = box->frameGeometry().width();
    screenWidth = box->screen()->availableGeometry().width();
    lineCount = static_cast<int>(shown.split('\n').size());
    labelHeight = label->contentsRect().height();
    lineSpacing = metrics.lineSpacing();
  });
  EXPECT_EQ(ShowMessage(text.c_str(), MB_ICONWARNING), IDOK);
  EXPECT_LE(boxWidth, screenWidth);
  EXPECT_TRUE(linesFit) << shown.toStdString();
  EXPECT_GT(lineCount, 2) << "the name is broken into lines";
  EXPECT_GE(labelHeight, lineCount * lineSpacing - lineSpacing / 2) << "every line shown";
  EXPECT_EQ(QString(shown).remove('\n').toStdString(),
            QString::fromStdString(text).remove('\n').toStdString());
  EXPECT_EQ(accessible.toStdString(), text);
}

// A box with a one-word text is still as wide as its caption in a bold title font with room for
// the window manager's icon and three buttons beside it, each a title bar high: narrower, the
// window manager shows no title at all.
TEST(QtMessageBox, ABoxIsAsWideAsItsCaptionNeeds) {
  int boxWidth = 0, needed = 0;
  DismissBoxWhenShown([&](QMessageBox* box) {
    QFont title = box->font();
    title.setBold(true);
    int button = box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box);
    needed = QFontMetrics(title).horizontalAdvance(box->windowTitle()) + 4 * button;
    boxWidth = box->width();
  });
  EXPECT_EQ(ShowMessage("Done.", MB_OK), IDOK);
  EXPECT_GE(boxWidth, needed);
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Offscreen, also when ctest lists the tests with no display; the chooser's tests at each
  // scale ask for a real X server's screen of a desktop's size (xcb under Xvfb).
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);  // the backend finds and uses this one
  return RUN_ALL_TESTS();
}
