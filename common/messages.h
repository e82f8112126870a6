// Every outcome of a run reaches the user as a message box captioned with the program's name.
#pragma once

#include <windows.h>

// A box owned by mainDialog and captioned with programName (process_globals.h).
int ShowMessage(const char* text, UINT style);

// Shows the text, a line break and the file name the problem concerns, with the warning icon.
void ReportFileProblem(const char* text, const char* name);
