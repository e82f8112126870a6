// The runtime's start-up: the argument vector for __argc/__argv, then WinMain, whose result
// ends the process.
#include <windows.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  __argc = argc;
  __argv = argv;
  static char emptyCommandLine[] = "";
  return WinMain(nullptr, nullptr, emptyCommandLine, 10 /* SW_SHOWDEFAULT */);
}
