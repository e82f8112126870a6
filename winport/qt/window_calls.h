// The Qt side of the window calls of user32, one function per entry of the backend table.
// Handles are checked by the caller (user/window_calls.cpp) but checked again here: a window may
// go between the two.
#pragma once

#include <windows.h>

namespace winport {

BOOL QtEndDialog(HWND dialog, INT_PTR result);
HWND QtGetDlgItem(HWND dialog, int id);
int QtGetDlgCtrlID(HWND window);
int QtGetWindowText(HWND window, LPSTR buffer, int size);
BOOL QtSetWindowText(HWND window, LPCSTR text);
LRESULT QtSendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
HWND QtSetFocus(HWND window);
HWND QtGetFocus();
BOOL QtIsWindow(HWND window);
BOOL QtIsWindowEnabled(HWND window);
int QtGetSystemMetrics(int index);
BOOL QtGetWindowRect(HWND window, RECT* rect);
BOOL QtGetClientRect(HWND window, RECT* rect);
BOOL QtSetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);

}  // namespace winport
