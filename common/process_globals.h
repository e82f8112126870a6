// What the whole process knows of the program: its name and, once shown, its dialog.
#pragma once

#include <windows.h>

// The main dialog once it is initialised; it owns every box. Empty on the command line.
extern HWND mainDialog;

// The program's name, the caption of every box: set by each program's WinMain before anything
// else, empty until then.
extern const char* programName;
