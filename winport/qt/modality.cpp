#include "modality.h"

#include "window_handles.h"

#include <QApplication>

namespace winport {

namespace {

bool IsAncestorOf(const QWidget* ancestor, const QWidget* window) {
  for (const QWidget* at = window; at != nullptr; at = at->parentWidget()) {
    if (at == ancestor) return true;
  }
  return false;
}

}  // namespace

// Only the topmost modal window is looked at: the windows of one thread nest strictly, each
// modal one over the one before it.
bool IsBlockedByModal(QWidget* window) {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || modal == window) return false;
  if (modal->windowModality() == Qt::WindowModal) return IsAncestorOf(window, modal);
  return !IsAncestorOf(modal, window);
}

QWidget* OwnerWindowOf(HWND owner) {
  QWidget* widget = WidgetOf(owner);
  return widget != nullptr ? widget->window() : nullptr;
}

FocusReturn::FocusReturn(QWidget* ownerWindow) : owner(ownerWindow) {
  if (ownerWindow != nullptr) focused = ownerWindow->focusWidget();
}

FocusReturn::~FocusReturn() {
  if (owner.isNull() || !owner->isVisible()) return;
  owner->activateWindow();
  if (!focused.isNull() && focused->isEnabled()) focused->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace winport
