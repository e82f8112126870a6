#include "strip_dialog.h"

#include "common/choosers.h"
#include "common/dialog_fields.h"
#include "common/frame_sequence.h"
#include "common/process_globals.h"
#include "common/program_dialog.h"
#include "stackle_ids.h"
#include "strip_engine.h"

namespace {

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

const ProgramDialog stripDialog = {STRIP_MIN_FRAMES, STRIP_MAX_FRAMES, initialFrameCount,
                                   {bitmapFileFilter, "bmp"}, CentreOnScreen, JoinFromDialog};

}  // namespace

WindowPlace CentredPlace(const RECT& frame, int screenWidth, int screenHeight) {
  return {(frame.left - frame.right + screenWidth) >> 1,
          (frame.top - frame.bottom + screenHeight) >> 1};
}

INT_PTR CALLBACK MainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  return ProgramDialogProc(stripDialog, dialog, message, wParam);
}

void JoinFromDialog() {
  int frameCount = static_cast<int>(GetDlgItemInt(mainDialog, IDC_FRAMES, nullptr, FALSE));
  if (frameCount < STRIP_MIN_FRAMES || frameCount > STRIP_MAX_FRAMES) {
    WarnAndFocus(IDC_FRAMES, invalidStripFrameCount);
    return;
  }
  char firstName[frameNameBuffer];
  char outputName[frameNameBuffer];
  if (!ReadNameField(IDC_FIRST_FILE, IDC_FIRST_FILE_BUTTON, enterFilename, firstName) ||
      !ReadNameField(IDC_OUTPUT, IDC_OUTPUT_BUTTON, enterFilename, outputName)) {
    return;
  }
  JoinStrip(firstName, outputName, frameCount);  // reports its outcome itself
}
