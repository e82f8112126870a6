// The Qt application object behind every window of the backend, and the text it is given.
#pragma once

#include <QString>

namespace winport {

struct ProgramIdentity;

// Whose windows these are: kept for the application object, before it is created.
void SetProgramIdentity(const ProgramIdentity& identity);

// Creates the application object on first use; the programs have none of their own.
void EnsureApplication();

// The application object alone, named for the program, as EnsureApplication makes it: where Qt
// cannot open the display this ends the process.
void CreateApplication();

// Text in the system's ANSI code page, which on Linux is the locale's encoding.
QString FromAnsi(const char* text);

}  // namespace winport
