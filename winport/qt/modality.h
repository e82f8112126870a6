// How the modal windows of one thread nest: a window under a modal one takes no input, and gets
// its focus back when the modal one closes, as Win32 does for the owner of a box or chooser.
#pragma once

#include <windows.h>

#include <QPointer>
#include <QWidget>

namespace winport {

// True while a modal window above window keeps input from it: an application-modal window
// other than window and its own children, or a window-modal one that window owns.
bool IsBlockedByModal(QWidget* window);

// The owner window of a box or chooser, null for none; for a stale handle too.
QWidget* OwnerWindowOf(HWND owner);

// Held for as long as a modal window is up over owner: gives the focus back to the control of
// owner that had it before.
class FocusReturn {
 public:
  explicit FocusReturn(QWidget* owner);
  ~FocusReturn();
  FocusReturn(const FocusReturn&) = delete;
  FocusReturn& operator=(const FocusReturn&) = delete;

 private:
  QPointer<QWidget> owner;
  QPointer<QWidget> focused;
};

}  // namespace winport
