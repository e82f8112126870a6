#include "file_drops.h"

#include "../user/dialog_template.h"
#include "dialog_window.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

#include <strings.h>

namespace winport {
namespace {

// One local file of the kinds the choosers offer; empty for anything else (text, several
// files, a folder, a web address), which the dialog then refuses.
QString DroppedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return {};
  const QUrl url = data->urls().front();
  if (!url.isLocalFile()) return {};
  QString path = url.toLocalFile();
  QString suffix = QFileInfo(path).suffix().toLower();
  bool known = suffix == "bmp" || suffix == "dib" || suffix == "avi";
  return known && !QFileInfo(path).isDir() ? path : QString();
}

bool IsNameField(const ControlTemplate& control) {
  return strcasecmp(control.className.c_str(), "EDIT") == 0 &&
         (control.style & (ES_NUMBER | ES_READONLY)) == 0;
}

// Sits on the dialog and on each of its fields; a field keeps its own handling of text dragged
// within the dialog.
class FileDropTarget : public QObject {
 public:
  FileDropTarget(QObject* parent, QLineEdit* firstNameField)
      : QObject(parent), firstNameField(firstNameField) {}
  void AddNameField(QLineEdit* field) { nameFields.push_back(field); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove:
        return Offer(static_cast<QDropEvent*>(event));
      case QEvent::Drop:
        return Drop(watched, static_cast<QDropEvent*>(event));
      default:
        return false;
    }
  }

 private:
  bool Offer(QDropEvent* event) {
    if (DroppedFile(event->mimeData()).isEmpty()) return false;
    event->acceptProposedAction();
    return true;
  }

  bool Drop(QObject* watched, QDropEvent* event) {
    QString path = DroppedFile(event->mimeData());
    if (path.isEmpty()) return false;
    QLineEdit* target = firstNameField;
    for (QLineEdit* field : nameFields) {
      if (field == watched) target = field;
    }
    target->setText(path);  // EN_CHANGE, as SetDlgItemTextA from a chooser gives
    event->acceptProposedAction();
    return true;
  }

  QLineEdit* firstNameField;
  std::vector<QLineEdit*> nameFields;
};

}  // namespace

void AcceptFileDrops(const DialogTemplate& dialog, DialogWindow& window) {
  const std::vector<QWidget*>& controls = window.Controls();
  std::vector<QLineEdit*> names;
  for (size_t i = 0; i < controls.size() && i < dialog.controls.size(); ++i) {
    auto* field = qobject_cast<QLineEdit*>(controls[i]);
    if (field != nullptr && IsNameField(dialog.controls[i])) names.push_back(field);
  }
  if (names.empty()) return;
  auto* target = new FileDropTarget(&window, names.front());
  for (QLineEdit* field : names) target->AddNameField(field);
  window.setAcceptDrops(true);
  window.installEventFilter(target);
  for (QWidget* control : controls) {
    if (qobject_cast<QLineEdit*>(control) != nullptr) control->installEventFilter(target);
  }
}

}  // namespace winport
