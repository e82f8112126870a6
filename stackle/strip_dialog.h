// Stackle's one window, dialog template 102: the first frame, the output and the frame count,
// and the strip joined from them on "&Glue".
#pragma once

#include <windows.h>

INT_PTR CALLBACK MainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Checks the fields in order, warns about the first that fails, else joins the strip.
void JoinFromDialog();

// Where a window whose screen rectangle is frame stands centred on a screen of the size given:
// half of each difference, rounded down, so that a window larger than the screen gets a
// negative place (-101 gives -51).
struct WindowPlace {
  int x;
  int y;
};
WindowPlace CentredPlace(const RECT& frame, int screenWidth, int screenHeight);
