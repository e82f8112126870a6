// Every outcome of a run reaches the user as a message box captioned with the program's name.
#pragma once

#include <windows.h>

// The main dialog once it is initialised; it owns every box. Empty on the command line.
extern HWND mainDialog;

// The program's name, the caption of every box: set by each program's WinMain before anything
// else, empty until then.
extern const char* programName;

// The decimal text of a number given as a macro, for messages that name a limit.
#define TEXT_OF(number) TEXT_OF_DIGITS(number)
#define TEXT_OF_DIGITS(number) #number

int ShowMessage(const char* text, UINT style);

// Shows the text, a line break and the file name the problem concerns, with the warning icon.
void ReportFileProblem(const char* text, const char* name);
