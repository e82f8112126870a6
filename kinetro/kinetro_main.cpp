// Kinetro: writes numbered BMP frames as an uncompressed AVI movie.
#include "common/process_globals.h"
#include "command_line.h"
#include "kinetro_ids.h"
#include "movie_dialog.h"

#include <windows.h>
#include <commctrl.h>

#include <stdlib.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  programName = "Kinetro";
  if (__argc == 1) {  // the program's name alone: the dialog
    InitCommonControls();
    DialogBoxParamA(instance, MAKEINTRESOURCE(IDD_PROGRAM), nullptr, MainDialogProc, 0);
  } else {
    RunCommandLine();
  }
  return 0;
}
