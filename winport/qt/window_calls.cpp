#include "window_calls.h"

#include "application.h"
#include "dialog_window.h"
#include "frame_extents.h"
#include "modality.h"
#include "window_handles.h"
#include "window_text.h"
#include "common_controls.h"

#include <QApplication>
#include <QScreen>
#include <QWindow>
#include <QWidget>

namespace winport {
namespace {

RECT RectOf(const QRect& rect) {
  return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

// A window's frame in screen coordinates. Before a window is shown Qt keeps no frame for it:
// the frame the window manager promised then, or the platform's margins.
QRect ScreenRectOf(QWidget* widget) {
  if (!widget->isWindow()) return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
  if (widget->isVisible() || widget->windowHandle() == nullptr) return widget->frameGeometry();
  QMargins margins = FrameMarginsOf(widget);
  QPoint corner = widget->geometry().topLeft() - QPoint(margins.left(), margins.top());
  return QRect(corner, widget->size().grownBy(margins));
}

// What every window answers by itself, when its dialog procedure or its class has not.
LRESULT DefaultAnswer(QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT:
      SetTextOf(widget, FromAnsi(reinterpret_cast<const char*>(lParam)));
      return TRUE;
    case WM_GETTEXT:
      return CopyText(TextOf(widget), reinterpret_cast<char*>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
      return TextOf(widget).toLocal8Bit().size();
    case WM_CLOSE:
      widget->close();  // a dialog turns it into IDCANCEL
      return 0;
    default:
      return 0;
  }
}

}  // namespace

BOOL QtEndDialog(HWND dialog, INT_PTR result) {
  DialogWindow* window = DialogOf(dialog);
  if (window == nullptr) return FALSE;
  window->End(result);
  return TRUE;
}

HWND QtGetDlgItem(HWND dialog, int id) {
  QWidget* parent = WidgetOf(dialog);
  return parent != nullptr ? WindowHandleOf(FindControl(parent, id)) : nullptr;
}

int QtGetDlgCtrlID(HWND window) {
  QWidget* widget = WidgetOf(window);
  return widget != nullptr ? ControlIdOf(widget) : 0;
}

int QtGetWindowText(HWND window, LPSTR buffer, int size) {
  QWidget* widget = WidgetOf(window);
  if (widget == nullptr) return CopyText(QString(), buffer, size);
  return CopyText(TextOf(widget), buffer, size);
}

BOOL QtSetWindowText(HWND window, LPCSTR text) {
  QWidget* widget = WidgetOf(window);
  if (widget == nullptr) return FALSE;
  SetTextOf(widget, FromAnsi(text));
  return TRUE;
}

// A common control answers its own messages; a dialog's procedure sees what is sent to it
// first; the rest every window answers alike.
LRESULT QtSendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  QWidget* widget = WidgetOf(window);
  if (widget == nullptr) return 0;
  LRESULT result = 0;
  if (SendCommonControlMessage(widget, message, wParam, lParam, result)) return result;
  DialogWindow* dialog = DialogOf(window);
  if (dialog != nullptr && dialog->Dispatch(message, wParam, lParam) != FALSE) return 0;
  return DefaultAnswer(widget, message, wParam, lParam);
}

HWND QtSetFocus(HWND window) {
  HWND previous = QtGetFocus();
  QWidget* widget = WidgetOf(window);
  if (window == nullptr) {
    if (QApplication::focusWidget() != nullptr) QApplication::focusWidget()->clearFocus();
  } else if (widget != nullptr) {
    widget->window()->activateWindow();
    widget->setFocus(Qt::OtherFocusReason);
  }
  return previous;
}

// The focus as the program set it: a window manager may activate a window later than Win32
// does, so the focus of the top modal window counts until then, or of the innermost dialog,
// which is modal to no window when it has no owner.
HWND QtGetFocus() {
  QWidget* focused = QApplication::focusWidget();
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr) modal = InnermostDialog();
  if (focused == nullptr && modal != nullptr) focused = modal->focusWidget();
  if (focused == nullptr) return nullptr;
  HWND known = NearestHandleOf(focused);
  return known != nullptr ? known : WindowHandleOf(focused);
}

BOOL QtIsWindow(HWND window) { return WidgetOf(window) != nullptr; }

// A window under a modal box takes no input, as a disabled owner on Win32; a control answers
// for its own state only, as WS_DISABLED does.
BOOL QtIsWindowEnabled(HWND window) {
  QWidget* widget = WidgetOf(window);
  if (widget == nullptr) return FALSE;
  if (!widget->isWindow()) return !widget->testAttribute(Qt::WA_ForceDisabled);
  return widget->isEnabled() && !IsBlockedByModal(widget);
}

int QtGetSystemMetrics(int index) {
  EnsureApplication();
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return 0;
  switch (index) {
    case SM_CXSCREEN: return screen->geometry().width();
    case SM_CYSCREEN: return screen->geometry().height();
    default: return 0;
  }
}

BOOL QtGetWindowRect(HWND window, RECT* rect) {
  QWidget* widget = WidgetOf(window);
  if (widget == nullptr) return FALSE;
  *rect = RectOf(ScreenRectOf(widget));
  return TRUE;
}

BOOL QtGetClientRect(HWND window, RECT* rect) {
  QWidget* widget = WidgetOf(window);
  if (widget == nullptr) return FALSE;
  *rect = {0, 0, widget->width(), widget->height()};
  return TRUE;
}

// x and y place a window's frame on the screen, a control within its dialog; cx and cy are
// the frame's size. The z-order is left alone: a dialog's windows never overlap.
BOOL QtSetWindowPos(HWND window, HWND, int x, int y, int cx, int cy, UINT flags) {
  QWidget* widget = WidgetOf(window);
  if (widget == nullptr) return FALSE;
  if ((flags & SWP_NOMOVE) == 0) {
    if (widget->isWindow()) {
      MoveFrameTo(widget, QPoint(x, y));
    } else {
      widget->move(x, y);
    }
  }
  if ((flags & SWP_NOSIZE) == 0) {
    QSize frame = ScreenRectOf(widget).size() - widget->size();
    QSize client(std::max(0, cx - frame.width()), std::max(0, cy - frame.height()));
    if (widget->minimumSize() == widget->maximumSize()) {
      widget->setFixedSize(client);
    } else {
      widget->resize(client);
    }
  }
  return TRUE;
}

}  // namespace winport
