// The argument vector that the start-up fills in before WinMain.
#include <stdlib.h>

extern "C" {
int __argc = 0;
char** __argv = nullptr;
}
