// Stackle: stacks numbered BMP frames into one tall BMP.
#include "../common/messages.h"
#include "command_line.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // The dialog for a start without arguments is still to come; until then such a start shows
  // the syntax.
  RunCommandLine();
  return 0;
}
