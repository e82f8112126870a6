// A modal dialog built from a template: its controls, the keys the dialog manager handles
// (Enter, Esc, the close box) and the dialog procedure that receives its messages.
#pragma once

#include <windows.h>

#include <QDialog>
#include <QEventLoop>

#include <vector>

class QPushButton;

namespace winport {

struct DialogTemplate;

class DialogWindow : public QDialog {
 public:
  DialogWindow(QWidget* owner, DLGPROC procedure);

  // Sends WM_INITDIALOG, shows the dialog and runs its modal loop until EndDialog; its value.
  INT_PTR Run(LPARAM parameter);
  void End(INT_PTR result);

  // Calls the dialog procedure; its result.
  INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
  // WM_COMMAND from control (null: none) with its id and the notification.
  void Command(QWidget* control, int id, WORD notification);

  // Controls in creation order, the order of the template.
  void AddControl(QWidget* control);
  const std::vector<QWidget*>& Controls() const { return controls; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;  // Esc as QDialog sees it: IDCANCEL too, never a close of its own

 private:
  void PressDefaultButton();
  QPushButton* DefaultButton() const;
  QWidget* FirstTabStop() const;

  DLGPROC procedure;
  std::vector<QWidget*> controls;
  QEventLoop loop;
  bool ended = false;
  INT_PTR result = 0;
};

// The live dialog behind a handle; null for any other window.
DialogWindow* DialogOf(HWND window);

// True while at least one dialog is shown.
bool AnyDialogShown();

// The dialog whose modal loop runs innermost; null when none runs.
DialogWindow* InnermostDialog();

// DialogBoxParamA's work, from a template: -1 when the dialog cannot be created, 0 for an owner
// that is no window.
INT_PTR RunDialogFromTemplate(const DialogTemplate& dialog, HWND owner, DLGPROC procedure,
                              LPARAM parameter);

}  // namespace winport
