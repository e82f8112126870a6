#include "dialog_window.h"

#include "winport/user/dialog_template.h"
#include "application.h"
#include "dialog_controls.h"
#include "dialog_font.h"
#include "frame_extents.h"
#include "modality.h"
#include "window_handles.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <memory>

namespace winport {
namespace {

std::vector<DialogWindow*> shownDialogs;  // in the order their loops nest

bool CanBePressed(const QWidget* button) { return button->isEnabled() && button->isVisible(); }

// A dialog with an owner is the owner's dialog window; one without is the program's main
// window, with a place on the task bar. The frame is fixed: the dialogs do not lay themselves out.
Qt::WindowFlags WindowFlagsOf(DWORD style, bool owned) {
  Qt::WindowFlags flags = (owned ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint;
  if ((style & WS_CAPTION) == WS_CAPTION) flags |= Qt::WindowTitleHint;
  if ((style & WS_SYSMENU) != 0) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if ((style & WS_SYSMENU) != 0 && (style & WS_MINIMIZEBOX) != 0) {
    flags |= Qt::WindowMinimizeButtonHint;
  }
  return flags;
}

// DS_CENTER centres the frame on the work area of the primary screen; otherwise the template's
// place is taken from the owner's client area, or from the screen's corner without an owner.
QPoint InitialPosition(const DialogTemplate& dialog, BaseUnits base, QWidget* owner,
                       QSize frame) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if ((dialog.style & DS_CENTER) != 0 && screen != nullptr) {
    QRect area = screen->availableGeometry();
    return area.topLeft() + QPoint((area.width() - frame.width()) / 2,
                                   (area.height() - frame.height()) / 2);
  }
  QPoint origin = owner != nullptr ? owner->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
  return origin + QPoint(HorizontalPixels(dialog.x, base), VerticalPixels(dialog.y, base));
}

bool BuildDialog(const DialogTemplate& dialog, QWidget* owner, DialogWindow& window) {
  window.setWindowFlags(WindowFlagsOf(dialog.style, owner != nullptr));
  // Modal to its owner only, as on Win32: one without an owner keeps no window from input, and
  // a desktop that sees it marked modal may keep it off the task bar.
  window.setWindowModality(owner != nullptr ? Qt::WindowModal : Qt::NonModal);
  window.setWindowTitle(FromAnsi(dialog.caption.c_str()));
  window.setFont(DialogFont(dialog));
  BaseUnits base = BaseUnitsOfFont(window.font());
  QSize client(HorizontalPixels(dialog.cx, base), VerticalPixels(dialog.cy, base));
  if ((dialog.style & WS_THICKFRAME) != 0) {
    window.resize(client);
  } else {
    window.setFixedSize(client);
  }
  if (!CreateControls(dialog, base, window)) return false;
  // The native window now, so that its frame is known before WM_INITDIALOG measures it, as far
  // as the platform knows frames before a window is mapped.
  window.winId();
  RequestFrameExtents(&window);
  QSize frame = client.grownBy(FrameMarginsOf(&window));
  MoveFrameTo(&window, InitialPosition(dialog, base, owner, frame));  // its corner, as on Win32
  return true;
}

}  // namespace

DialogWindow::DialogWindow(QWidget* owner, DLGPROC procedure)
    : QDialog(owner), procedure(procedure) {}

INT_PTR DialogWindow::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  if (procedure == nullptr) return FALSE;
  return procedure(WindowHandleOf(this), message, wParam, lParam);
}

void DialogWindow::Command(QWidget* control, int id, WORD notification) {
  Dispatch(WM_COMMAND, MAKEWPARAM(id, notification),
           reinterpret_cast<LPARAM>(WindowHandleOf(control)));
}

void DialogWindow::AddControl(QWidget* control) { controls.push_back(control); }

QWidget* DialogWindow::FirstTabStop() const {
  for (QWidget* control : controls) {
    if ((control->focusPolicy() & Qt::TabFocus) != 0 && control->isEnabledTo(this) &&
        !control->isHidden()) {
      return control;
    }
  }
  return nullptr;
}

// As Win32, the dialog is shown only after WM_INITDIALOG, which may move it, fill its fields or
// end it at once; TRUE asks for the focus on the first tab stop, which wParam names.
INT_PTR DialogWindow::Run(LPARAM parameter) {
  QWidget* first = FirstTabStop();
  INT_PTR wantsFocus =
      Dispatch(WM_INITDIALOG, reinterpret_cast<WPARAM>(WindowHandleOf(first)), parameter);
  if (wantsFocus != FALSE && first != nullptr) first->setFocus(Qt::OtherFocusReason);
  if (!ended) {
    shownDialogs.push_back(this);
    show();
    activateWindow();  // shown, a dialog is the active window, modal or not, as on Win32
    loop.exec();
    shownDialogs.pop_back();
  }
  procedure = nullptr;  // what the windows still send while they go reaches nobody
  hide();
  return result;
}

void DialogWindow::End(INT_PTR value) {
  ended = true;
  result = value;
  loop.exit();  // also before the loop runs: Run then never enters it
}

// The template's BS_DEFPUSHBUTTON: no button is a default of Qt's own choosing, as none is an
// auto-default one.
QPushButton* DialogWindow::DefaultButton() const {
  for (QWidget* control : controls) {
    auto* button = qobject_cast<QPushButton*>(control);
    if (button != nullptr && button->isDefault()) return button;
  }
  return nullptr;
}

// Enter presses the focused push button, else the default button if it can be pressed, else
// asks for IDOK; a disabled or hidden IDOK button is no more pressed by a key than by a click.
void DialogWindow::PressDefaultButton() {
  auto* focused = qobject_cast<QPushButton*>(focusWidget());
  if (focused != nullptr && focused->parentWidget() == this) {
    focused->click();
    return;
  }
  QPushButton* byDefault = DefaultButton();
  if (byDefault != nullptr && CanBePressed(byDefault)) {
    byDefault->click();
    return;
  }
  QWidget* ok = FindControl(this, IDOK);
  if (qobject_cast<QPushButton*>(ok) != nullptr && !CanBePressed(ok)) return;
  Command(ok, IDOK, BN_CLICKED);
}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      PressDefaultButton();
      break;
    case Qt::Key_Escape:
      reject();
      break;
    default:
      QDialog::keyPressEvent(event);
  }
}

// The close box asks; only the dialog procedure's EndDialog closes.
void DialogWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  reject();
}

void DialogWindow::reject() { Command(FindControl(this, IDCANCEL), IDCANCEL, BN_CLICKED); }

DialogWindow* DialogOf(HWND window) { return dynamic_cast<DialogWindow*>(WidgetOf(window)); }

bool AnyDialogShown() { return !shownDialogs.empty(); }

DialogWindow* InnermostDialog() { return shownDialogs.empty() ? nullptr : shownDialogs.back(); }

INT_PTR RunDialogFromTemplate(const DialogTemplate& dialog, HWND owner, DLGPROC procedure,
                              LPARAM parameter) {
  EnsureApplication();
  QWidget* ownerWindow = OwnerWindowOf(owner);
  if (owner != nullptr && ownerWindow == nullptr) return 0;
  auto window = std::make_unique<DialogWindow>(ownerWindow, procedure);
  WindowHandleOf(window.get());  // the dialog's handle before its controls', as they are created
  if (!BuildDialog(dialog, ownerWindow, *window)) return -1;
  FocusReturn focusReturn(ownerWindow);
  return window->Run(parameter);
}

}  // namespace winport
