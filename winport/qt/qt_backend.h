// Shared by the Qt backend's files; nothing outside winport/qt includes Qt.
#pragma once

#include <windows.h>

#include <QString>

#include <string>

class QWidget;

namespace winport {

struct ProgramIdentity;

// Whose windows these are: kept for the application object, before it is created.
void SetProgramIdentity(const ProgramIdentity& identity);

// Creates the application object on first use; the programs have none of their own.
void EnsureApplication();

// The application object alone, named for the program, as EnsureApplication makes it: where Qt
// cannot open the display this ends the process.
void CreateApplication();

// Whether CreateApplication would succeed, found out in a child process; false with Qt's
// reason, one line, in reason.
bool ApplicationCanStart(std::string& reason);

// Text in the system's ANSI code page, which on Linux is the locale's encoding.
QString FromAnsi(const char* text);

// The Qt widget behind a window handle; null for no window, and for a handle whose window is
// gone or was never ours.
QWidget* WidgetOf(HWND window);

// The window handle of a widget, which gets one on first use; null for null.
HWND HandleOf(QWidget* widget);

}  // namespace winport
