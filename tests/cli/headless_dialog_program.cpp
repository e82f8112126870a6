// A dialog and the window calls in a process without a display: the one line on standard
// error, and each call's result and last error on standard output for the test to read.
#include "winport/user/dialog_template.h"

#include <windows.h>
#include <winport/test_seam.h>

#include <cstdio>

namespace {

INT_PTR CALLBACK NeverCalled(HWND, UINT, WPARAM, LPARAM) {
  std::printf("the dialog procedure was called\n");
  return FALSE;
}

void Show(const char* call, long long result) {
  std::printf("%s %lld %lu\n", call, result, static_cast<unsigned long>(GetLastError()));
  SetLastError(0);
}

}  // namespace

int main() {
  winport::DialogTemplate dialog;
  dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  dialog.caption = "Kinetro";
  dialog.cx = 292;
  dialog.cy = 212;
  dialog.controls.push_back({WS_CHILD | WS_VISIBLE, 0, 7, 7, 50, 14, IDOK, "BUTTON", "&Glue"});
  SetLastError(0);
  INT_PTR result = winport::DialogBoxFromTemplate(dialog, nullptr, NeverCalled, 0);
  std::printf("dialog %lld\n", static_cast<long long>(result));
  HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x10000));
  char text[4] = "###";
  RECT rect;
  Show("GetDlgItem", reinterpret_cast<long long>(GetDlgItem(window, IDOK)));
  Show("GetDlgItemTextA", GetDlgItemTextA(window, IDOK, text, sizeof text));
  std::printf("text \"%s\"\n", text);
  Show("SetDlgItemTextA", SetDlgItemTextA(window, IDOK, "x"));
  BOOL translated = TRUE;
  Show("GetDlgItemInt", GetDlgItemInt(window, IDOK, &translated, FALSE));
  std::printf("translated %d\n", translated);
  Show("SendDlgItemMessageA", SendDlgItemMessageA(window, IDOK, WM_GETTEXTLENGTH, 0, 0));
  Show("EndDialog", EndDialog(window, 0));
  Show("IsWindowEnabled", IsWindowEnabled(window));
  Show("SetWindowPos", SetWindowPos(window, nullptr, -51, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
  Show("GetWindowRect", GetWindowRect(window, &rect));
  Show("GetFocus", reinterpret_cast<long long>(GetFocus()));
  Show("GetSystemMetrics", GetSystemMetrics(SM_CXSCREEN));
  Show("SetCursor", SetCursor(LoadCursorA(nullptr, IDC_WAIT)) != nullptr);
  return 0;
}
