// The yardstick for a dialog's start: the least a Qt Widgets program does to paint a dialog
// with a label and two buttons, centred, as our programs' dialogs are.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QDialog dialog;
  dialog.setWindowTitle("Minimal");
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel("A minimal Qt Widgets dialog"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  layout->addWidget(buttons);
  dialog.resize(440, 200);
  return dialog.exec();
}
