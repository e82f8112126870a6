#include "program_dialog.h"

#include "common/process_globals.h"
#include "common/program_ids.h"
#include "support/modal_window.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

bool IsMainDialog(QWidget* window) {
  return qobject_cast<QFileDialog*>(window) == nullptr &&
         qobject_cast<QMessageBox*>(window) == nullptr &&
         window->findChild<QWidget*>("control1000") != nullptr;
}

INT_PTR RunMainDialog(DLGPROC procedure, std::function<void(QWidget* dialog)> steps) {
  WhenModalWindow("dialog 102", IsMainDialog, [steps](QWidget* dialog) {
    steps(dialog);
    // Once back in its loop, a dialog that the steps had end is gone; any other is ended here.
    QTimer::singleShot(0, dialog, [dialog] {
      if (dialog->isVisible()) EndDialog(mainDialog, endedByTest);
    });
  });
  return DialogBoxParamA(nullptr, MAKEINTRESOURCE(IDD_PROGRAM), nullptr, procedure, 0);
}

HWND Item(int id) { return GetDlgItem(mainDialog, id); }

QWidget* Control(QWidget* dialog, int id) {
  auto* control = dialog->findChild<QWidget*>(QStringLiteral("control%1").arg(id));
  EXPECT_NE(control, nullptr) << "no control " << id;
  return control;
}

QLineEdit* Field(QWidget* dialog, int id) {
  auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("control%1").arg(id));
  EXPECT_NE(field, nullptr) << "no field " << id;
  return field;
}

bool DropData(QWidget* target, const QMimeData& data) {
  QPoint centre = target->rect().center();
  QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);  // passed up to the first widget that takes drops
  if (!enter.isAccepted()) return false;
  QDragMoveEvent move(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &move);
  if (!move.isAccepted()) return false;
  QDropEvent drop(QPointF(centre), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  QCoreApplication::processEvents();  // the dialog gets the drop from its message loop
  EXPECT_TRUE(drop.isAccepted()) << "a drop the cursor offered was refused";
  return true;
}

bool DropFile(QWidget* target, const std::string& path) {
  return DropDrag(target, Drag{{path}, "", ""});
}

void PrintTo(const Drag& drag, std::ostream* out) {
  for (const std::string& file : drag.files) *out << "file " << file << ' ';
  if (!drag.url.empty()) *out << "url " << drag.url;
  if (!drag.text.empty()) *out << "text " << drag.text;
}

bool DropDrag(QWidget* target, const Drag& drag) {
  QMimeData data;
  QList<QUrl> urls;
  for (const std::string& file : drag.files) {
    urls.push_back(QUrl::fromLocalFile(QString::fromStdString(file)));
  }
  if (!drag.url.empty()) urls.push_back(QUrl(QString::fromStdString(drag.url)));
  if (!urls.isEmpty()) data.setUrls(urls);
  if (!drag.text.empty()) data.setText(QString::fromStdString(drag.text));
  return DropData(target, data);
}

std::string AccessibleName(QWidget* control) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
  return accessible != nullptr ? accessible->text(QAccessible::Name).toStdString() : "";
}

std::string AccessibleDescription(QWidget* control) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
  return accessible != nullptr ? accessible->text(QAccessible::Description).toStdString() : "";
}

QAccessible::Role AccessibleRole(QWidget* control) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
  return accessible != nullptr ? accessible->role() : QAccessible::NoRole;
}

std::vector<int> AccessibleValue(QWidget* control) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
  QAccessibleValueInterface* value = accessible != nullptr ? accessible->valueInterface() : nullptr;
  if (value == nullptr) return {};
  return {value->currentValue().toInt(), value->minimumValue().toInt(),
          value->maximumValue().toInt()};
}

void ExpectAccessible(QWidget* dialog, const std::vector<AccessibleControl>& controls) {
  for (const AccessibleControl& control : controls) {
    EXPECT_EQ(AccessibleName(Control(dialog, control.id)), control.name) << control.id;
    EXPECT_EQ(AccessibleRole(Control(dialog, control.id)), control.role) << control.id;
  }
}

std::string FieldText(QWidget* dialog, int id) {
  QLineEdit* field = Field(dialog, id);
  return field != nullptr ? field->text().toStdString() : "<no field>";
}

void SetField(int id, const std::string& text) {
  EXPECT_TRUE(SetDlgItemTextA(mainDialog, id, text.c_str())) << "field " << id;
}

bool HasFocus(QWidget* dialog, int id) {
  if (GetFocus() != Item(id)) return false;
  // The window system activates the dialog again a little after its box has gone; until then
  // Qt names no focus widget.
  EXPECT_TRUE(QTest::qWaitForWindowActive(dialog)) << "the dialog never became active again";
  return QApplication::focusWidget() == Control(dialog, id);
}

void Key(QWidget* dialog, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QTest::keyClick(dialog->windowHandle(), key, modifiers);
}

void TypeInto(QWidget* dialog, int id, const std::string& text) {
  QLineEdit* field = Field(dialog, id);
  if (field == nullptr) return;
  SetFocus(Item(id));
  field->selectAll();
  QTest::keyClick(dialog->windowHandle(), Qt::Key_Backspace);
  for (char typed : text) QTest::keyClick(dialog->windowHandle(), typed);
}

void Click(QWidget* dialog, int id) {
  QWidget* button = Control(dialog, id);
  if (button != nullptr) QTest::mouseClick(button, Qt::LeftButton);
}

void ClickArrow(QWidget* dialog, int id, bool up) {
  QWidget* arrows = Control(dialog, id);
  if (arrows == nullptr) return;
  QRect r = arrows->rect();
  QTest::mouseClick(arrows, Qt::LeftButton, {},
                    QPoint(r.width() / 2, up ? r.height() / 4 : r.height() * 3 / 4));
}

std::ostream& operator<<(std::ostream& out, const SeenBox& box) {
  return out << "{" << (box.ownedByDialog ? "owned" : "not owned") << ", \"" << box.caption
             << "\", \"" << box.text << "\", " << (box.warning ? "warning" : "no icon") << "}";
}

void AnswerBox(std::vector<SeenBox>& seen, std::function<void(QMessageBox*)> look) {
  WhenModal<QMessageBox>([&seen, look](QMessageBox* box) {
    if (look) look(box);
    QWidget* owner = box->parentWidget();
    seen.push_back({owner != nullptr && IsMainDialog(owner), box->windowTitle().toStdString(),
                    BoxText(box).toStdString(), box->icon() == QMessageBox::Warning});
    EXPECT_TRUE(box->icon() == QMessageBox::Warning || box->icon() == QMessageBox::NoIcon);
    box->buttons().front()->click();
  });
}

NoBoxExpected::NoBoxExpected() : looker(new QTimer) {
  QObject::connect(looker, &QTimer::timeout, [] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(window);
      if (box == nullptr || !box->isVisible()) continue;
      ADD_FAILURE() << "unexpected box \"" << box->windowTitle().toStdString() << "\": "
                    << box->text().toStdString();
      box->buttons().front()->click();
    }
  });
  looker->start(10);
}

NoBoxExpected::~NoBoxExpected() {
  looker->stop();
  looker->deleteLater();  // it may be the timer whose timeout runs now
}

void ExpectChooserRequest(const RecordedChooser& seen, const ExpectedChooser& expected) {
  const OPENFILENAMEA& record = seen.record;
  EXPECT_EQ(seen.save, expected.save);
  EXPECT_EQ(record.lStructSize, 76u) << "the record's first form";
  EXPECT_EQ(record.hwndOwner, mainDialog);
  EXPECT_EQ(record.hInstance, nullptr);
  EXPECT_EQ(seen.filter, expected.filter);
  EXPECT_EQ(record.lpstrCustomFilter, nullptr);
  EXPECT_EQ(record.nMaxCustFilter, 0u);
  EXPECT_EQ(record.nFilterIndex, 1u);
  EXPECT_NE(record.lpstrFile, nullptr);
  EXPECT_EQ(seen.file, expected.file);
  EXPECT_EQ(record.nMaxFile, 768u);
  EXPECT_EQ(record.lpstrFileTitle, nullptr);
  EXPECT_EQ(record.nMaxFileTitle, 0u);
  EXPECT_EQ(record.lpstrInitialDir, nullptr);
  EXPECT_EQ(seen.title, expected.title);
  EXPECT_EQ(record.Flags, expected.flags);
  EXPECT_EQ(record.nFileOffset, 0);
  EXPECT_EQ(record.nFileExtension, 0);
  EXPECT_EQ(seen.defaultExtension, expected.defaultExtension);
  EXPECT_EQ(record.lCustData, 0);
  EXPECT_EQ(record.lpfnHook, nullptr);
  EXPECT_EQ(record.lpTemplateName, nullptr);
  EXPECT_EQ(record.pvReserved, nullptr) << "the whole record zeroed first";
  EXPECT_EQ(record.dwReserved, 0u);
  EXPECT_EQ(record.FlagsEx, 0u);
}

QImage Grab(QWidget* widget) {
  return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}
