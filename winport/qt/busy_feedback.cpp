#include "busy_feedback.h"

#include "application.h"
#include "dialog_window.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>

namespace winport {
namespace {

// Pointer moves are input: they are not delivered while the command works, so the first one
// seen is the first once the dialog (or a box over it) handles input again.
class WaitCursorEnd : public QObject {
 public:
  bool shown = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (shown && event->type() == QEvent::MouseMove) {
      shown = false;
      QApplication::restoreOverrideCursor();
      QCoreApplication::instance()->removeEventFilter(this);
    }
    return QObject::eventFilter(watched, event);
  }
};

WaitCursorEnd& CursorEnd() {
  static WaitCursorEnd* end = new WaitCursorEnd;  // lives with the application
  return *end;
}

void PaintAndAnswer() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

}  // namespace

void ShowWaitCursor() {
  EnsureApplication();
  WaitCursorEnd& end = CursorEnd();
  if (!end.shown) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::instance()->installEventFilter(&end);
    end.shown = true;
  }
  PaintAndAnswer();  // sends the change to the display now, before the work begins
}

void ProcessPaintEvents() {
  if (QCoreApplication::instance() == nullptr || !AnyDialogShown()) return;
  PaintAndAnswer();
}

}  // namespace winport
