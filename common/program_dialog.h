// The behaviour both programs' dialogs share: files dropped and accepted, the frame count's
// range and first value, Glue, Close and the two "..." choosers. A program gives what is its own.
#pragma once

#include "choosers.h"

#include <windows.h>

// What one program's dialog adds to the shared behaviour.
struct ProgramDialog {
  int minFrames;
  int maxFrames;
  UINT initialFrameCount;
  OutputChoice outputChoice;
  void (*initDialog)(HWND dialog);  // the program's own controls, once the shared ones are set
  void (*glue)();                   // checks the fields and runs the engine
};

// The dialog procedure's work for program: each program's MainDialogProc passes its messages on.
INT_PTR ProgramDialogProc(const ProgramDialog& program, HWND dialog, UINT message, WPARAM wParam);
