// Kinetro's one window, dialog template 102: the first frame, the output, the frame count and
// the rate; the movie made from them on "&Glue", then played in the preview.
#pragma once

#include <windows.h>

INT_PTR CALLBACK MainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Checks the fields in order and warns about the first that fails; else empties the preview,
// makes the movie and, when it is finished, plays it there.
void JoinFromDialog();
