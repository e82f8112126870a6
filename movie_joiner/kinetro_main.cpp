// Kinetro: writes numbered BMP frames as an uncompressed AVI movie.
#include "../shared/messages.h"
#include "command_line.h"

#include <windows.h>

const char programName[] = "Kinetro";

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // The dialog for a start without arguments is still to come; until then such a start shows
  // the syntax.
  RunCommandLine();
  return 0;
}
