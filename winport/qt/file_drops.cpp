#include "file_drops.h"

#include "window_handles.h"

#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace winport {
namespace {

// The names of a drag of one local file; empty for anything else (text, a web address, a
// folder, several files), which the cursor then refuses.
std::vector<std::string> LocalFiles(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return {};
  const QUrl url = data->urls().front();
  if (!url.isLocalFile() || QFileInfo(url.toLocalFile()).isDir()) return {};
  return {QFile::encodeName(url.toLocalFile()).toStdString()};  // the ANSI code page's bytes
}

// Sits on the window and on every child that would take a drop of its own: a field never
// pastes dropped text, as a Win32 edit control takes none.
class DropForwarder : public QObject {
 public:
  DropForwarder(QWidget* window, FilesDropped receiver)
      : QObject(window), window(window), receiver(receiver) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove:
        Offer(static_cast<QDropEvent*>(event));
        return true;
      case QEvent::Drop:
        Drop(static_cast<QWidget*>(watched), static_cast<QDropEvent*>(event));
        return true;
      default:
        return false;
    }
  }

 private:
  void Offer(QDropEvent* event) {
    if (LocalFiles(event->mimeData()).empty()) {
      event->ignore();
    } else {
      event->acceptProposedAction();
    }
  }

  // Posted, as Win32 posts WM_DROPFILES: the drag's source is answered before the window acts.
  void Drop(QWidget* on, QDropEvent* event) {
    std::vector<std::string> files = LocalFiles(event->mimeData());
    if (files.empty()) {
      event->ignore();
      return;
    }
    event->acceptProposedAction();
    QPoint at = on == window ? event->position().toPoint()
                             : on->mapTo(window, event->position().toPoint());
    QPointer<QWidget> target = window;
    FilesDropped deliver = receiver;
    QTimer::singleShot(0, window, [target, deliver, files, at] {
      if (!target.isNull()) deliver(WindowHandleOf(target), files, POINT{at.x(), at.y()});
    });
  }

  QWidget* window;
  FilesDropped receiver;
};

}  // namespace

void QtAcceptFiles(HWND window, FilesDropped receiver) {
  QWidget* widget = WidgetOf(window);
  if (widget == nullptr) return;
  for (QObject* child : widget->children()) {
    // No Q_OBJECT here, so no qobject_cast; the filters it installed go with it.
    if (dynamic_cast<DropForwarder*>(child) != nullptr) child->deleteLater();
  }
  widget->setAcceptDrops(receiver != nullptr);
  if (receiver == nullptr) return;
  auto* forwarder = new DropForwarder(widget, receiver);
  widget->installEventFilter(forwarder);
  for (QWidget* child : widget->findChildren<QWidget*>()) {
    if (child->acceptDrops()) child->installEventFilter(forwarder);
  }
}

HWND QtChildWindowFromPoint(HWND parent, POINT place) {
  QWidget* widget = WidgetOf(parent);
  if (widget == nullptr) return nullptr;
  QPoint at(place.x, place.y);
  if (!widget->rect().contains(at)) return nullptr;
  QWidget* child = widget->childAt(at);
  while (child != nullptr && child->parentWidget() != widget) child = child->parentWidget();
  return child != nullptr ? WindowHandleOf(child) : parent;
}

}  // namespace winport
