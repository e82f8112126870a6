#include "strip_dialog.h"

#include "../common/dialog_helpers.h"
#include "../common/file_drops.h"
#include "../common/frame_sequence.h"
#include "../common/messages.h"
#include "strip_engine.h"

#include <commctrl.h>

namespace {

const OutputChoice outputChoice = {bitmapFileFilter, "bmp"};

void ChooseOutput() { ChooseOutputFile(outputChoice); }

const UINT initialFrameCount = 10;
const char enterFilename[] = "Please enter a filename";

// An arithmetic shift halves rounding down, also below zero.
static_assert((-101 >> 1) == -51, "signed right shift rounds down");

void CentreOnScreen(HWND dialog) {
  RECT frame;
  GetWindowRect(dialog, &frame);
  WindowPlace place =
      CentredPlace(frame, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  SetWindowPos(dialog, nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

INT_PTR OnInitDialog(HWND dialog) {
  mainDialog = dialog;
  DragAcceptFiles(dialog, TRUE);
  CentreOnScreen(dialog);
  SendDlgItemMessageA(dialog, framesUpDown, UDM_SETRANGE, 0,
                      MAKELONG(maxStripFrames, minStripFrames));
  SetDlgItemInt(dialog, framesField, initialFrameCount, FALSE);
  return TRUE;  // the focus goes to the first tab stop, the first-file field
}

INT_PTR OnCommand(HWND dialog, int id) {
  switch (id) {
    case IDOK: JoinFromDialog(); return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    case firstFileButton: ChooseFirstFrame(); return TRUE;
    case outputButton: ChooseOutput(); return TRUE;
    default: return FALSE;
  }
}

}  // namespace

WindowPlace CentredPlace(const RECT& frame, int screenWidth, int screenHeight) {
  return {(frame.left - frame.right + screenWidth) >> 1,
          (frame.top - frame.bottom + screenHeight) >> 1};
}

INT_PTR CALLBACK MainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: return OnInitDialog(dialog);
    case WM_COMMAND: return OnCommand(dialog, LOWORD(wParam));
    case WM_DROPFILES: TakeDroppedFile(reinterpret_cast<HDROP>(wParam), outputChoice); return TRUE;
    default: return FALSE;
  }
}

void JoinFromDialog() {
  int frameCount = static_cast<int>(GetDlgItemInt(mainDialog, framesField, nullptr, FALSE));
  if (frameCount < minStripFrames || frameCount > maxStripFrames) {
    WarnAndFocus(framesField, invalidStripFrameCount);
    return;
  }
  char firstName[frameNameBuffer];
  char outputName[frameNameBuffer];
  if (!ReadNameField(firstFileField, firstFileButton, enterFilename, firstName) ||
      !ReadNameField(outputField, outputButton, enterFilename, outputName)) {
    return;
  }
  JoinStrip(firstName, outputName, frameCount);  // reports its outcome itself
}
