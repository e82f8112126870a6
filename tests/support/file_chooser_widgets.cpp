/*
 * Finds the dialog's child widgets by object name and works them with simulated keys. A missing
 * name field is recorded as a test failure, and the steps that need it are skipped.
 */
#include "file_chooser_widgets.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

QLineEdit* ChooserNameField(QFileDialog* chooser) {
  auto* field = chooser->findChild<QLineEdit*>("fileNameEdit");
  EXPECT_NE(field, nullptr) << "no fileNameEdit";
  return field;
}

void TypeInChooser(QFileDialog* chooser, const QString& name) {
  QLineEdit* field = ChooserNameField(chooser);
  if (field == nullptr) return;
  // setFocus gives the field the keyboard only in an active window, so the wait comes first.
  chooser->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(chooser));
  field->setFocus();
  field->selectAll();
  QTest::keyClicks(field, name);
}

void PressInChooser(QFileDialog* chooser, Qt::Key key) {
  QLineEdit* field = ChooserNameField(chooser);
  if (field != nullptr) QTest::keyClick(field, key);
}

QStringList ChooserFilters(QFileDialog* chooser) {
  QStringList shown;
  auto* types = chooser->findChild<QComboBox*>("fileTypeCombo");
  // An entry instead of an empty list tells a missing box from one that offers no types.
  if (types == nullptr) return {"<no fileTypeCombo>"};
  for (int item = 0; item < types->count(); ++item) shown << types->itemText(item);
  return shown;
}
