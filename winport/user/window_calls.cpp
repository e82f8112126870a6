// The window calls of user32 over the backend. The Qt module cannot reach this process's last
// error, so a handle is checked here first: a stale or foreign one fails every call alike.
#include <windows.h>

#include "backend.h"

using winport::CurrentBackend;

namespace {

bool IsLive(HWND window) {
  if (CurrentBackend().isWindow(window)) return true;
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return false;
}

}  // namespace

BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
  return IsLive(dialog) ? CurrentBackend().endDialog(dialog, result) : FALSE;
}

HWND WINAPI GetDlgItem(HWND dialog, int id) {
  if (!IsLive(dialog)) return nullptr;
  HWND item = CurrentBackend().getDlgItem(dialog, id);
  if (item == nullptr) SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return item;
}

int WINAPI GetDlgCtrlID(HWND window) {
  return IsLive(window) ? CurrentBackend().getDlgCtrlID(window) : 0;
}

int WINAPI GetWindowTextA(HWND window, LPSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  if (!IsLive(window)) {
    buffer[0] = '\0';  // callers read the buffer as the window's (empty) text
    return 0;
  }
  return CurrentBackend().getWindowText(window, buffer, size);
}

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text) {
  return IsLive(window) ? CurrentBackend().setWindowText(window, text != nullptr ? text : "")
                        : FALSE;
}

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return IsLive(window) ? CurrentBackend().sendMessage(window, message, wParam, lParam) : 0;
}

// A null window takes the focus away from every window, as on Win32.
HWND WINAPI SetFocus(HWND window) {
  if (window != nullptr && !IsLive(window)) return nullptr;
  return CurrentBackend().setFocus(window);
}

HWND WINAPI GetFocus(void) { return CurrentBackend().getFocus(); }

BOOL WINAPI IsWindow(HWND window) { return CurrentBackend().isWindow(window); }

HWND WINAPI ChildWindowFromPoint(HWND parent, POINT place) {
  return IsLive(parent) ? CurrentBackend().childWindowFromPoint(parent, place) : nullptr;
}

BOOL WINAPI IsWindowEnabled(HWND window) {
  return IsLive(window) ? CurrentBackend().isWindowEnabled(window) : FALSE;
}

int WINAPI GetSystemMetrics(int index) { return CurrentBackend().getSystemMetrics(index); }

// A winport program is one module, the one WinMain is given as the null instance; no other
// value of a window is kept.
LONG_PTR WINAPI GetWindowLongPtrA(HWND window, int index) {
  if (!IsLive(window)) return 0;
  if (index != GWLP_HINSTANCE) SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

BOOL WINAPI GetWindowRect(HWND window, LPRECT rect) {
  if (rect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return IsLive(window) ? CurrentBackend().getWindowRect(window, rect) : FALSE;
}

BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
  if (rect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return IsLive(window) ? CurrentBackend().getClientRect(window, rect) : FALSE;
}

BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  return IsLive(window) ? CurrentBackend().setWindowPos(window, insertAfter, x, y, cx, cy, flags)
                        : FALSE;
}
